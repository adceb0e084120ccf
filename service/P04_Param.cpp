#include "P04_Param.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "Dialogs.h"
#include "KeyPreview.h"

TFormParam* FormParam = nullptr;

namespace {

constexpr int MaxDigits = 6;

QLineEdit* LabelledEdit(QWidget* parent, const QString& name, const QString& caption, int left)
{
    auto* label = new QLabel(caption, parent);
    label->setGeometry(left, 26, 130, 22);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(left, 50, 130, 28);
    edit->setReadOnly(true);  // filled by the window's key handler only
    TFormBase::KeepTabStop(edit);
    edit->setMaxLength(MaxDigits);
    label->setBuddy(edit);
    return edit;
}

}  // namespace

TFormParam::TFormParam(QWidget* parent)
    : TFormBase(parent, {"FormParam", "Unesite parametre", {320, 110}, FormFrame::Border::Fixed})
{
    GroupBox1 = new QGroupBox(QStringLiteral("Period"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 8, 304, 94);
    LEditOd = LabelledEdit(GroupBox1, QStringLiteral("LEditOd"), QStringLiteral("Od (DDMMYY)"), 12);
    LEditDo = LabelledEdit(GroupBox1, QStringLiteral("LEditDo"), QStringLiteral("Do (DDMMYY)"), 160);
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
            if (edit->text().size() < MaxDigits)
                edit->setText(edit->text() + QChar(key));
            return true;
        }
        return false;
    }
}

void TFormParam::reject()
{
    done(Dialogs::ResultCancel);
}
