/*
 * Asks for a range of record numbers and one of three options. Every key first passes through
 * FormKeyPress, which fills the two read-only edits with digits. Enter walks from the first edit
 * to the second, then to the selected option, and only there closes with the OK result. FormShow
 * empties both edits, selects option 1 and focuses the first edit.
 */
#include "P04_ParamCmd73.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

#include "Dialogs.h"
#include "ItemRadioGroup.h"
#include "KeyPreview.h"
#include "KeyedEdit.h"

TFormParamCmd73* FormParamCmd73 = nullptr;

namespace {

// The key handler keeps record numbers to 4 digits; the edits would hold 6.
constexpr int RecordDigits = 4;
constexpr int EditLength = 6;

}  // namespace

TFormParamCmd73::TFormParamCmd73(CommandLayer& /*fp*/, Dialogs& /*dialogs*/, QWidget* parent)
    : TFormBase(parent, {"FormParamCmd73", "Unesite parametre", {270, 170}, FormFrame::Border::Fixed})
{
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 8, 254, 154);
    LEditOd =
        KeyedEdit(GroupBox1, QStringLiteral("LEditOd"), QStringLiteral("Zapis FM Od"), {12, 40, 110, 28}, EditLength);
    LEditDo =
        KeyedEdit(GroupBox1, QStringLiteral("LEditDo"), QStringLiteral("Zapis FM Do"), {132, 40, 110, 28}, EditLength);
    RadioGroup1 = new ItemRadioGroup(QStringLiteral("RadioGroup1"), QStringLiteral("Opcija"),
                                     {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}, 3, GroupBox1);
    RadioGroup1->setGeometry(12, 80, 230, 60);
    // Tab order: the two edits, then the option group.
    setTabOrder(LEditOd, LEditDo);
    // Item(0) is the first radio button, so Tab moves from LEditDo into the group.
    setTabOrder(LEditDo, RadioGroup1->Item(0));
}

bool TFormParamCmd73::PreviewKey(QKeyEvent* e)
{
    return FormKeyPress(KeyChar(e));
}

void TFormParamCmd73::FormShow()
{
    LEditOd->clear();
    LEditDo->clear();
    RadioGroup1->SetItemIndex(1);
    LEditOd->setFocus();
}

bool TFormParamCmd73::FormKeyPress(char key)
{
    QWidget* focus = focusWidget();
    // edit stays null while the focus is in the option group, so Backspace and digits change
    // nothing there.
    QLineEdit* edit = focus == LEditOd ? LEditOd : focus == LEditDo ? LEditDo : nullptr;
    switch (key) {
    case 8:
        if (edit)
            edit->clear();  // the whole edit, not just its last digit
        return true;
    case 13:
        if (edit == LEditOd)
            LEditDo->setFocus();
        else if (edit == LEditDo)
            RadioGroup1->FocusSelected();
        else if (RadioGroup1->HasFocusWithin())
            done(Dialogs::ResultOk);
        return true;
    default:
        if (key >= '0' && key <= '9') {
            if (edit && edit->text().size() < RecordDigits)
                edit->setText(edit->text() + QChar(key));
            // Digits are used up even when they are ignored, so they never reach the focused
            // widget.
            return true;
        }
        return false;  // the option group keeps its own keys (arrows)
    }
}

void TFormParamCmd73::reject()
{
    done(Dialogs::ResultCancel);
}
