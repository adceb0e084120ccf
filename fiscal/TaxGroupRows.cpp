#include "TaxGroupRows.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

#include "Codepage.h"
#include "LabeledEdit.h"
#include "P00_fpcommand.h"

namespace {
const char16_t* const letters[TaxGroupCount] = {u"А", u"Г", u"Д", u"Ђ", u"Е", u"Ж", u"И", u"Ј", u"К"};
constexpr int rowHeight = 26;
constexpr int firstRowTop = 26;
constexpr int boxLeft = 12;
constexpr int editLeft = 64;
constexpr int editWidth = 80;
}  // namespace

QString TaxGroupLetter(int group)
{
    return QString::fromUtf16(letters[group]);
}

void TaxGroupRows::Create(QWidget* parent, int left, int top)
{
    GroupPoreziDozvoljeni = new QGroupBox(QStringLiteral("Porezi      Stope"), parent);
    GroupPoreziDozvoljeni->setObjectName(QStringLiteral("GroupPoreziDozvoljeni"));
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
        CheckBoxMask[i] = box;
        auto* edit = new TLabeledEdit(QStringLiteral("LEditProc") + QString::number(i), TaxGroupLetter(i),
                                      GroupPoreziDozvoljeni, TLabeledEdit::LabelPosition::Left);
        edit->setText(QStringLiteral("0"));
        edit->setAccessibleName(QStringLiteral("Stopa ") + TaxGroupLetter(i));
        edit->Place(editLeft, rowTop, editWidth, 22);
        LEditProc[i] = edit;
    }
}

void TaxGroupRows::Read(FPCommand00& cmd)
{
    cmd.Execute(Cmd::TaxGroups, "");
    const AnsiString mask = cmd.GetField(1);
    for (int i = 0; i < TaxGroupCount; ++i)
        CheckBoxMask[i]->setChecked(i < static_cast<int>(mask.size()) && mask[i] == '1');
    cmd.Execute(Cmd::TaxRates, "");
    for (int i = 0; i < TaxGroupCount; ++i)
        LEditProc[i]->setText(FromAnsi(cmd.GetField(i)));
}

AnsiString TaxGroupRows::Mask() const
{
    AnsiString mask;
    for (const QCheckBox* box : CheckBoxMask)
        mask += box->isChecked() ? '1' : '0';
    return mask;
}
