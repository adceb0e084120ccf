/*
 * Asks for one article number of up to five digits, and holds a void checkbox for the articles
 * menu, which reads EditPLU and CBStorno after the dialog returns the OK result.
 */
#include "P10_ServInputPLU.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "Dialogs.h"
#include "DigitsOnly.h"
#include "KeyPreview.h"

TFormServInputPLU* FormServInputPLU = nullptr;

TFormServInputPLU::TFormServInputPLU(CommandLayer& /*fp*/, Dialogs& /*dialogs*/, QWidget* parent)
    : TFormBase(parent, {"FormServInputPLU", "Unesite PLU", {220, 110}, FormFrame::Border::Fixed}, 16)
{
    EditPLU = new QLineEdit(this);
    EditPLU->setObjectName(QStringLiteral("EditPLU"));
    EditPLU->setGeometry(24, 16, 172, 32);
    DigitsOnly(EditPLU, 5);
    EditPLU->setAccessibleName(QStringLiteral("PLU"));

    CBStorno = new QCheckBox(QStringLiteral("Storniraj"), this);
    CBStorno->setObjectName(QStringLiteral("CBStorno"));
    CBStorno->setGeometry(24, 62, 172, 28);
    CBStorno->setChecked(true);
}

bool TFormServInputPLU::PreviewKey(QKeyEvent* e)
{
    return FormKeyPress(KeyChar(e));
}

void TFormServInputPLU::FormShow()
{
    EditPLU->clear();
    // The box is checked again on every show, so a cleared box does not carry over to the next
    // request.
    CBStorno->setChecked(true);
    EditPLU->setFocus();
}

bool TFormServInputPLU::FormKeyPress(char key)
{
    switch (key) {
    case 13: done(Dialogs::ResultOk); return true;
    // Every other key returns false and goes on to the focused widget.
    default: return false;
    }
}

void TFormServInputPLU::reject()
{
    done(Dialogs::ResultCancel);
}
