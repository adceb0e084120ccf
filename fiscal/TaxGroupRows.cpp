/*
 * Builds the group box of tax rows, one enable box and one rate edit per group, fills them from
 * two printer reads, and remembers whether the mask or the rates were left unread. Create must run
 * first, because Read, MarkFilled and Mask use the widget pointers it stores. Read sets the two
 * unread flags that Unread reports, and MarkFilled clears them once the user has filled the rows.
 */
#include "TaxGroupRows.h"

#include "SettingsData.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

#include "Codepage.h"
#include "LabeledEdit.h"
#include "CommandLayer.h"
#include "PrinterReads.h"

namespace {
constexpr int rowHeight = 26;
constexpr int firstRowTop = 26;
constexpr int boxLeft = 12;
constexpr int editLeft = 64;
constexpr int editWidth = 80;
}  // namespace

QString TaxGroupLetter(int group)
{
    return SettingsData::TaxLetter(group);
}

void TaxGroupRows::Create(QWidget* parent, int left, int top)
{
    GroupPoreziDozvoljeni = new QGroupBox(QStringLiteral("Porezi      Stope"), parent);
    GroupPoreziDozvoljeni->setObjectName(QStringLiteral("GroupPoreziDozvoljeni"));
    // Width 64 + 80 + 12 = 156; height with nine groups 26 + 9 * 26 + 6 = 266, so the last row
    // clears the box's bottom edge.
    GroupPoreziDozvoljeni->setGeometry(left, top, editLeft + editWidth + 12,
                                       firstRowTop + TaxGroupCount * rowHeight + 6);
    for (int i = 0; i < TaxGroupCount; ++i) {
        const int rowTop = firstRowTop + i * rowHeight;
        auto* box = new QCheckBox(GroupPoreziDozvoljeni);
        box->setObjectName(QStringLiteral("CheckBoxMask") + QString::number(i));
        box->setGeometry(boxLeft, rowTop, 20, 22);
        box->setChecked(true);
        // The box has no text of its own: each is named by its tax group.
        box->setAccessibleName(QStringLiteral("Porez ") + TaxGroupLetter(i));
        // A box half-ticked as unread becomes a plain one once the user sets it.
        QObject::connect(box, &QCheckBox::clicked, box, [box] { box->setTristate(false); });
        CheckBoxMask[i] = box;
        auto* edit = new TLabeledEdit(QStringLiteral("LEditProc") + QString::number(i), TaxGroupLetter(i),
                                      GroupPoreziDozvoljeni, TLabeledEdit::LabelPosition::Left);
        edit->setText(QStringLiteral("0"));
        edit->setAccessibleName(QStringLiteral("Stopa ") + TaxGroupLetter(i));
        edit->Place(editLeft, rowTop, editWidth, 22);
        LEditProc[i] = edit;
    }
}

QString TaxGroupRows::Read(CommandLayer& fp)
{
    QString failure;
    // Only the first failure's message is kept, so a failing rates read never overwrites a failing
    // mask read; the lambda returns whether this read failed.
    auto failed = [&failure](const SendResult& sent, const char* title) {
        if (sent.Ok())
            return false;
        if (failure.isEmpty())
            failure = QString::fromLatin1(title) + QLatin1Char('\n') + FromAnsi(sent.text);
        return true;
    };

    const auto read = PrinterRead::ReadTaxMask(fp);
    maskUnread_ = failed(read.sent, CommandTitle(Cmd::TaxGroups));
    const AnsiString& mask = read.value;
    for (int i = 0; i < TaxGroupCount; ++i) {
        QCheckBox* box = CheckBoxMask[i];
        // Half-ticked until read or set by the user: neither enabled nor disabled is known.
        box->setTristate(maskUnread_);
        if (maskUnread_)
            box->setCheckState(Qt::PartiallyChecked);
        else
            box->setChecked(i < static_cast<int>(mask.size()) && mask[i] == '1');
    }

    const auto rates = PrinterRead::ReadTaxRates(fp);
    ratesUnread_ = failed(rates.sent, CommandTitle(Cmd::TaxRates));
    for (int i = 0; i < TaxGroupCount; ++i) {
        // Failed rates are emptied rather than left showing earlier text, and the placeholder
        // marks them as unread.
        LEditProc[i]->setText(ratesUnread_ ? QString() : FromAnsi(rates.value[static_cast<std::size_t>(i)]));
        LEditProc[i]->setPlaceholderText(ratesUnread_ ? QStringLiteral("nije procitano") : QString());
    }
    return failure;
}

void TaxGroupRows::MarkFilled()
{
    maskUnread_ = ratesUnread_ = false;
    for (int i = 0; i < TaxGroupCount; ++i) {
        // Drops half-tick mode so that later clicks only tick and untick.
        CheckBoxMask[i]->setTristate(false);
        LEditProc[i]->setPlaceholderText(QString());
    }
}

AnsiString TaxGroupRows::Mask() const
{
    AnsiString mask;
    // One character per box in row order: nine ticked boxes give "111111111".
    for (const QCheckBox* box : CheckBoxMask)
        mask += box->isChecked() ? '1' : '0';
    return mask;
}
