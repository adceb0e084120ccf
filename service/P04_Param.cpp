/*
 * Asks for a start and an end date as six-digit strings. Keys pass through PreviewKey before the
 * edits see them, so FormKeyPress alone decides what each edit holds. FormShow empties both edits.
 * Enter then moves from the first edit to the second and, from there, closes with the OK result.
 */
#include "P04_Param.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "Dialogs.h"
#include "KeyPreview.h"
#include "KeyedEdit.h"

TFormParam* FormParam = nullptr;

namespace {

constexpr int MaxDigits = 6;

}  // namespace

TFormParam::TFormParam(CommandLayer& /*fp*/, Dialogs& /*dialogs*/, QWidget* parent)
    : TFormBase(parent, {"FormParam", "Unesite parametre", {320, 110}, FormFrame::Border::Fixed})
{
    GroupBox1 = new QGroupBox(QStringLiteral("Period"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 8, 304, 94);
    LEditOd =
        KeyedEdit(GroupBox1, QStringLiteral("LEditOd"), QStringLiteral("Od (DDMMYY)"), {12, 50, 130, 28}, MaxDigits);
    LEditDo =
        KeyedEdit(GroupBox1, QStringLiteral("LEditDo"), QStringLiteral("Do (DDMMYY)"), {160, 50, 130, 28}, MaxDigits);
}

bool TFormParam::PreviewKey(QKeyEvent* e)
{
    return FormKeyPress(KeyChar(e));
}

void TFormParam::FormShow()
{
    // Nothing typed is remembered between reports.
    LEditOd->clear();
    LEditDo->clear();
    LEditOd->setFocus();
}

bool TFormParam::FormKeyPress(char key)
{
    // Focus on anything other than LEditDo, including no focus at all, sends the key to LEditOd.
    QLineEdit* edit = focusWidget() == LEditDo ? LEditDo : LEditOd;
    switch (key) {
    case 8:
        edit->clear();  // the whole edit, not just its last digit
        return true;
    case 13:
        if (edit == LEditDo)
            done(Dialogs::ResultOk);
        else
            LEditDo->setFocus();
        return true;
    default:
        if (key >= '0' && key <= '9') {
            // A seventh digit is dropped but still counted as used, so it reaches no other widget.
            if (edit->text().size() < MaxDigits)
                edit->setText(edit->text() + QChar(key));
            return true;
        }
        // Any other key returns false and is left unused by this handler.
        return false;
    }
}

void TFormParam::reject()
{
    done(Dialogs::ResultCancel);
}
