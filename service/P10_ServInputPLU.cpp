#include "P10_ServInputPLU.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "Dialogs.h"
#include "KeyPreview.h"
#include "Look.h"

TFormServInputPLU* FormServInputPLU = nullptr;

namespace {

// Keeps the keys the number edit refuses from reaching it.
class EditKeyFilter : public QObject {
public:
    explicit EditKeyFilter(QWidget* edit) : QObject(edit) { edit->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const char key = KeyChar(static_cast<QKeyEvent*>(event));
        return key != 0 && !TFormServInputPLU::EditPLUKeyPress(key);
    }
};

}  // namespace

TFormServInputPLU::TFormServInputPLU(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormServInputPLU"));
    setWindowTitle(QStringLiteral("Unesite PLU"));
    setFixedSize(220, 110);
    Look::Dress(this, 16);

    EditPLU = new QLineEdit(this);
    EditPLU->setObjectName(QStringLiteral("EditPLU"));
    EditPLU->setGeometry(24, 16, 172, 32);
    EditPLU->setMaxLength(5);
    new EditKeyFilter(EditPLU);

    CBStorno = new QCheckBox(QStringLiteral("Storniraj"), this);
    CBStorno->setObjectName(QStringLiteral("CBStorno"));
    CBStorno->setGeometry(24, 62, 172, 28);
    CBStorno->setChecked(true);

    new KeyPreview(this, [this](QKeyEvent* e) { return FormKeyPress(KeyChar(e)); });
}

void TFormServInputPLU::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TFormServInputPLU::FormShow()
{
    EditPLU->clear();
    CBStorno->setChecked(true);
    EditPLU->setFocus();
}

bool TFormServInputPLU::FormKeyPress(char key)
{
    switch (key) {
    case 13: done(Dialogs::ResultOk); return true;
    case 27: done(Dialogs::ResultCancel); return true;
    default: return false;
    }
}

bool TFormServInputPLU::EditPLUKeyPress(char key)
{
    return (key >= '0' && key <= '9') || key == 8;
}
