// Driving every window from the keyboard: Enter in an edit sends nothing
// and changes nothing else, Tab walks the form in reading order past
// read-only fields and reaches every button, the window opens on its first
// editable field, questions before irreversible steps default to Cancel,
// and the digits filter lets navigation and the clipboard through.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "DigitsOnly.h"
#include "LabeledEdit.h"
#include "AllWindows.h"
#include "Panel.h"

namespace {

enum class Enter {
    Nothing,     // Enter in an edit does nothing
    Closes,      // the window's own key: OK (the caller then acts)
    SendsText,   // "Ispisi na display": Enter sends the two lines, as its keys say
};

// What Enter in an edit does where it is not Enter::Nothing.
Enter EnterOf(const std::string& name)
{
    static const std::map<std::string, Enter> own = {
        {"FormLogin", Enter::Closes}, {"FormParamCmd73", Enter::Closes}, {"FormParam", Enter::Closes},
        {"FormServInputPLU", Enter::Closes}, {"FormServDisp", Enter::SendsText}};
    const auto it = own.find(name);
    return it == own.end() ? Enter::Nothing : it->second;
}

// The windows a user types into: all but the status window and the alert.
std::vector<WindowRow> TypedWindows()
{
    std::vector<WindowRow> out;
    for (const WindowRow& row : AllWindows())
        if (std::string(row.name) != "FormFP" && std::string(row.name) != "FormYellowMsg")
            out.push_back(row);
    return out;
}

bool Editable(QWidget* w)
{
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return !edit->isReadOnly() || edit->focusPolicy() & Qt::TabFocus;  // or filled by the window's keys
    return qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w) ||
           qobject_cast<QRadioButton*>(w);
}

bool Pressable(QWidget* w)
{
    if (auto* panel = qobject_cast<TPanel*>(w))
        return panel->Pressable();
    return qobject_cast<QPushButton*>(w) != nullptr;
}

bool Usable(const QDialog& window, QWidget* w)
{
    return w->isVisibleTo(&window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
           qobject_cast<QAbstractSpinBox*>(w->parentWidget()) == nullptr &&
           qobject_cast<QComboBox*>(w->parentWidget()) == nullptr;
}

// The controls a user fills in: line edits, date edits and combo boxes.
std::vector<QWidget*> Edits(const QDialog& window)
{
    std::vector<QWidget*> out;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        const bool edit = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w);
        if (edit && Usable(window, w) && Editable(w))
            out.push_back(w);
    }
    return out;
}

// Every value a user could see change: texts, choices, ticks.
std::map<QString, QString> Values(const QDialog& window)
{
    std::map<QString, QString> out;
    int k = 0;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        const QString key = w->objectName() + QLatin1Char('#') + QString::number(k++);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            out[key] = e->text();
        else if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
            out[key] = s->text();
        else if (auto* c = qobject_cast<QComboBox*>(w))
            out[key] = c->currentText();
        else if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable())
            out[key] = b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    }
    return out;
}

QString Name(const QWidget* w)
{
    return w ? (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName())
             : QStringLiteral("-");
}

class Keyboard : public AllWindowsTest {
protected:
    void SetUp() override
    {
        AllWindowsTest::SetUp();
        Printer().SetDisplayConnected(true);
    }

    // Shows the window through the dialogs double and runs check while it is up.
    void WhileShown(QDialog& window, const std::function<void()>& check)
    {
        dialogs.onShow = [&](QDialog&) {
            check();
            return int(Dialogs::ResultCancel);
        };
        AppDialogs().ShowModal(window);
        dialogs.onShow = {};
    }

};

TEST_F(Keyboard, EnterInAnEditSendsNothingAndChangesNoOtherField)
{
    for (const WindowRow& row : TypedWindows()) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<QDialog> window = row.make();
        WhileShown(*window, [&] {
            for (QWidget* edit : Edits(*window)) {
                SCOPED_TRACE(Name(edit).toStdString());
                if (!window->isVisible())
                    window->show();
                const std::size_t sent = port.Printer().Commands().size();
                const std::size_t boxes = dialogs.boxes.size();
                edit->setFocus();
                const std::map<QString, QString> before = Values(*window);
                QTest::keyClick(edit, Qt::Key_Return);
                if (EnterOf(row.name) == Enter::SendsText) {
                    EXPECT_EQ(Printer().DisplayUpper().size(), 20u) << "Enter sends the display lines";
                    continue;
                }
                EXPECT_EQ(port.Printer().Commands().size(), sent) << "Enter in an edit sent a command";
                EXPECT_EQ(dialogs.boxes.size(), boxes);
                if (EnterOf(row.name) == Enter::Nothing) {
                    EXPECT_EQ(Values(*window), before);
                }
            }
        });
    }
}

TEST_F(Keyboard, TabWalksTheFormInReadingOrderAndReachesEveryButton)
{
    for (const WindowRow& row : TypedWindows()) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<QDialog> window = row.make();
        WhileShown(*window, [&] {
            // What Tab must reach: editable fields in reading order, every button.
            std::vector<QWidget*> editable;
            std::set<QWidget*> buttons;
            for (QWidget* w : window->findChildren<QWidget*>()) {
                if (!Usable(*window, w))
                    continue;
                if (Pressable(w))
                    buttons.insert(w);
                else if (Editable(w))
                    editable.push_back(w);
                else if (auto* e = qobject_cast<QLineEdit*>(w))
                    ADD_FAILURE() << "read-only field on the tab path: " << Name(e).toStdString();
            }
            auto top = [&](QWidget* w) { return w->mapTo(window.get(), QPoint(0, 0)); };
            std::stable_sort(editable.begin(), editable.end(), [&](QWidget* a, QWidget* b) {
                return std::pair(top(a).y(), top(a).x()) < std::pair(top(b).y(), top(b).x());
            });
            // Radio buttons of one choice are one stop; Tab enters at the chosen one.
            std::erase_if(editable, [](QWidget* w) {
                auto* r = qobject_cast<QRadioButton*>(w);
                return r && !r->isChecked();
            });

            // The window opens on its first editable field, or on nothing.
            QWidget* first = window->focusWidget();
            if (editable.empty())
                EXPECT_TRUE(first == nullptr || first == window.get()) << Name(first).toStdString();
            else
                EXPECT_EQ(Name(first), Name(editable.front()));

            std::vector<QWidget*> walk;
            const QList<QWidget*> all = window->findChildren<QWidget*>();
            const auto stops = std::count_if(all.begin(), all.end(), [&](QWidget* w) { return Usable(*window, w); });
            for (long k = 0; k < stops + 1; ++k) {
                QWidget* from = window->focusWidget() ? window->focusWidget() : window.get();
                QTest::keyClick(from, Qt::Key_Tab);
                ASSERT_TRUE(window->isVisible()) << "Tab closed the window";
                walk.push_back(window->focusWidget());
            }
            std::vector<QWidget*> editableSeen;
            std::set<QWidget*> buttonsSeen;
            for (QWidget* w : walk) {
                if (buttons.count(w))
                    buttonsSeen.insert(w);
                else if (std::find(editable.begin(), editable.end(), w) != editable.end() &&
                         std::find(editableSeen.begin(), editableSeen.end(), w) == editableSeen.end())
                    editableSeen.push_back(w);
            }
            EXPECT_EQ(buttonsSeen, buttons) << "a button Tab never reaches";
            // Order from the first field on (the walk may start past it).
            if (!editableSeen.empty()) {
                auto start = std::find(editableSeen.begin(), editableSeen.end(), editable.front());
                std::rotate(editableSeen.begin(), start == editableSeen.end() ? editableSeen.begin() : start,
                            editableSeen.end());
            }
            QStringList got, want;
            for (QWidget* w : editableSeen)
                got << Name(w);
            for (QWidget* w : editable)
                want << Name(w);
            EXPECT_EQ(got.join(' ').toStdString(), want.join(' ').toStdString());

            // Shift+Tab goes back the same way.
            if (walk.size() >= 3) {
                QTest::keyClick(window->focusWidget(), Qt::Key_Backtab);
                EXPECT_EQ(window->focusWidget(), walk[walk.size() - 2]);
            }
        });
    }
}

// Every control a user acts on has a name a screen reader can say, its own
// within the window; panels that act are buttons it can press.
TEST_F(Keyboard, EveryControlHasItsOwnAccessibleName)
{
    for (const WindowRow& row : TypedWindows()) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<QDialog> window = row.make();
        std::map<QString, QString> names;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            const bool named = qobject_cast<QLineEdit*>(w) || qobject_cast<QCheckBox*>(w) ||
                               qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) || Pressable(w);
            if (!named || w->window() != window.get() || qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget()))
                continue;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(a, nullptr);
            const QString name = a->text(QAccessible::Name).trimmed();
            EXPECT_FALSE(name.isEmpty()) << Name(w).toStdString();
            if (!name.isEmpty()) {
                EXPECT_EQ(names.count(name), 0u) << "shared name \"" << name.toStdString() << "\": " << Name(w).toStdString()
                                                  << " and " << names[name].toStdString();
                names[name] = Name(w);
            }
            if (qobject_cast<TPanel*>(w)) {
                EXPECT_EQ(a->role(), QAccessible::Button) << Name(w).toStdString();
                ASSERT_NE(a->actionInterface(), nullptr);
                EXPECT_TRUE(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
            }
        }
    }
}

TEST_F(Keyboard, PanelsArePressedBySpaceEnterAndTheScreenReader)
{
    TFormServMenuArt menu(*layer, dialogs);  // item 2 asks before deleting
    dialogs.confirmAnswers = std::vector<bool>(3, false);
    WhileShown(menu, [&] {
        EXPECT_EQ(menu.focusWidget(), &menu) << "a menu opens with no item chosen";
        QTest::keyClick(&menu, Qt::Key_Return);
        EXPECT_TRUE(dialogs.boxes.empty()) << "Enter with no item focused";
        TPanel* item = menu.CaptionPanel(2);
        item->setFocus();
        QTest::keyClick(item, Qt::Key_Return);
        QTest::keyClick(item, Qt::Key_Space);
        QAccessible::queryAccessibleInterface(item)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
    });
    ASSERT_EQ(dialogs.boxes.size(), 3u);
    for (const auto& box : dialogs.boxes)
        EXPECT_EQ(box.text, "Da li zelite da obrisete artikle?");
    EXPECT_TRUE(Received().empty());
}

// The questions before deleting the articles (the special deletion's too)
// have Cancel as their default: Enter on the box keeps the articles.
TEST_F(Keyboard, QuestionsBeforeDeletingDefaultToCancel)
{
    Own(FormServArt);
    TFormServMenuArt menu(*layer, dialogs);
    dialogs.confirmAnswers = {false, false};
    menu.RunItem(2);
    menu.ActionSpecDeleteArtsExecute();
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    for (const auto& box : dialogs.boxes) {
        EXPECT_EQ(box.kind, Dialogs::Kind::Confirmation);
        EXPECT_TRUE(box.cancelIsDefault) << box.text.toStdString();
    }
    EXPECT_TRUE(Received().empty());
}

// Ticking "Rucno podesi" opens the PC fields above it: Tab then walks the
// form from those fields down, not from the buttons back up.
TEST_F(Keyboard, WithManualSettingTickedTabWalksTheClockFormFromTheTop)
{
    TFormVreme window(*layer, dialogs);
    WhileShown(window, [&] {
        window.CBRucnoPodesi->setFocus();
        QTest::keyClick(window.CBRucnoPodesi, Qt::Key_Space);
        ASSERT_TRUE(window.CBRucnoPodesi->isChecked());
        QStringList walk{Name(window.focusWidget())};
        for (int k = 0; k < 9; ++k) {
            QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
            walk << Name(window.focusWidget());
        }
        EXPECT_EQ(walk.join(' ').toStdString(),
                  "pcDan pcMes pcGod pcSat pcMin pcSek CBRucnoPodesi Button21 Button31 pcDan");
    });
}

// The daily report closes the fiscal day for good: both menus that offer it
// ask first, with Cancel as the default, and Cancel sends nothing.
TEST_F(Keyboard, TheDailyReportAsksFirstWithCancelAsTheDefault)
{
    const struct {
        const char* menu;
        std::function<std::unique_ptr<TFormMenuBase>()> make;
        int item;
    } menus[] = {
        {"Fiskalizacija", [this] { return std::unique_ptr<TFormMenuBase>(new TFormServMenuFisk(*layer, dialogs)); }, 7},
        {"Izvestaji", [this] { return std::unique_ptr<TFormMenuBase>(new TFormServMenuIzv(*layer, dialogs)); }, 2},
    };
    for (const auto& m : menus) {
        SCOPED_TRACE(m.menu);
        dialogs.boxes.clear();
        dialogs.confirmAnswers = {false};
        const std::unique_ptr<TFormMenuBase> menu = m.make();
        WhileShown(*menu, [&] { QTest::keyClick(menu.get(), static_cast<char>('0' + m.item)); });
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].kind, Dialogs::Kind::Confirmation);
        EXPECT_EQ(dialogs.boxes[0].text, "Da li zelite dnevni izvestaj (Z)?");
        EXPECT_TRUE(dialogs.boxes[0].cancelIsDefault);
        EXPECT_TRUE(Received().empty());
        EXPECT_EQ(Printer().DailyReports(), 0);
    }
}

TEST_F(Keyboard, DigitsFilterLetsNavigationAndTheClipboardThrough)
{
    TFormServArt window(*layer, dialogs);
    WhileShown(window, [&] {
        ASSERT_EQ(window.focusWidget(), window.LEOd);
        // "10 Tab 20": two fields, and Tab then Space starts nothing unasked.
        QTest::keyClicks(window.LEOd, "1a0");
        QTest::keyClick(window.LEOd, Qt::Key_Tab);
        EXPECT_EQ(window.focusWidget(), window.LEKoliko);
        QTest::keyClicks(window.LEKoliko, "20");
        EXPECT_EQ(window.LEOd->text(), "10");
        EXPECT_EQ(window.LEKoliko->text(), "20");
        QTest::keyClick(window.LEKoliko, Qt::Key_Backtab);
        EXPECT_EQ(window.focusWidget(), window.LEOd);
        QTest::keyClick(window.LEOd, Qt::Key_Tab);
        QTest::keyClick(window.LEKoliko, Qt::Key_Tab);
        EXPECT_EQ(window.focusWidget(), window.BitBtn1);

        // Editing keys keep their roles.
        window.LEOd->setFocus();
        QTest::keyClick(window.LEOd, Qt::Key_Home);
        QTest::keyClick(window.LEOd, Qt::Key_Delete);
        QTest::keyClick(window.LEOd, Qt::Key_End);
        QTest::keyClick(window.LEOd, Qt::Key_Backspace);
        EXPECT_EQ(window.LEOd->text(), "");

        // A paste keeps its digits; copy and cut work.
        QApplication::clipboard()->setText(QStringLiteral("PLU 12-34"));
        QTest::keyClick(window.LEOd, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(window.LEOd->text(), "1234");
        window.LEOd->selectAll();
        QTest::keyClick(window.LEOd, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(window.LEOd->text(), "");
        EXPECT_EQ(QApplication::clipboard()->text(), "1234");
        // More digits than the field holds: refused whole, as a full field refuses a key.
        QApplication::clipboard()->setText(QStringLiteral("123456"));
        QTest::keyClick(window.LEOd, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(window.LEOd->text(), "");
    });
    EXPECT_EQ(Received(), (std::vector<std::string>{"107 I"})) << "only the article count of the opening";
}

TEST_F(Keyboard, HeaderLinesWithLettersTheCodePageLacksAreNamedBeforeTheWrite)
{
    TFormZaglavlja window(*layer, dialogs);
    WhileShown(window, [&] {
        window.EditH[1]->setText(QString::fromUtf8("Радња"));
        window.EditH[7]->setText(QString::fromUtf8("€ ok"));  // cp1250 has the euro
        window.EditH[8]->setText(QString::fromUtf8("Дом"));
        const std::size_t sent = port.Printer().Commands().size();
        dialogs.confirmAnswers = {false};
        window.ButtonToFP->setFocus();
        QTest::keyClick(window.ButtonToFP, Qt::Key_Return);
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_TRUE(dialogs.boxes[0].cancelIsDefault);
        EXPECT_TRUE(dialogs.boxes[0].text.startsWith("Linije 2, 9 ")) << dialogs.boxes[0].text.toStdString();
        EXPECT_EQ(port.Printer().Commands().size(), sent) << "Cancel writes nothing";

        // In Cyrillic the same lines pass.
        window.CBCir->setChecked(true);
        window.EditH[7]->clear();
        QTest::keyClick(window.ButtonToFP, Qt::Key_Return);
        EXPECT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_GT(port.Printer().Commands().size(), sent);
    });
}

TEST_F(Keyboard, IbfmTakesDigitsOnlyAndItsWriteIsATabAway)
{
    TFormIbfmFPNumber window(*layer, dialogs);
    WhileShown(window, [&] {
        ASSERT_EQ(window.focusWidget(), window.LEditIbfm);
        window.LEditIbfm->clear();
        QTest::keyClicks(window.LEditIbfm, "ABC12Z3456");
        EXPECT_EQ(window.LEditIbfm->text(), "123456");
        QTest::keyClick(window.LEditIbfm, Qt::Key_Tab);
        EXPECT_EQ(window.focusWidget(), window.Panel1) << "the write is a Tab away";
        EXPECT_TRUE(window.Panel1->Pressable());
    });
}

}  // namespace
