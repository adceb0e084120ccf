/*
 * Sends two lines of text to the customer display. Enter, caught before the edits see it, and the
 * button both call SendDisplayText. That method checks the display link first, then sends the
 * upper line and the lower line in that order, and turns a thrown Exception into an error box.
 */
#include "P10_ServDisp.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Codepage.h"
#include "CommandLayer.h"
#include "Dialogs.h"
#include "Exception.h"
#include "Guard.h"
#include "KeyPreview.h"

TFormServDisp* FormServDisp = nullptr;

namespace {

// Puts a caption to the left of a 20-character edit that starts filled with a 20-character sample,
// so each line starts at the edit's full length.
QLineEdit* LabelledEdit(QWidget* parent, const QString& name, const QString& caption, int top)
{
    auto* label = new QLabel(caption, parent);
    label->setGeometry(16, top, 70, 28);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(90, top, 260, 28);
    edit->setMaxLength(20);
    edit->setText(QStringLiteral("01234567890123456789"));
    label->setBuddy(edit);
    return edit;
}

}  // namespace

TFormServDisp::TFormServDisp(CommandLayer& fp, Dialogs& dialogs, QWidget* parent)
    : TFormBase(parent, {"FormServDisp", "Ispisi na display", {370, 150}, FormFrame::Border::Fixed}, 14), fp_(fp),
      dialogs_(dialogs)
{
    // The start texts are set once: what the user types stays for the run.
    LEGore = LabelledEdit(this, QStringLiteral("LEGore"), QStringLiteral("Gornji"), 16);
    LEDole = LabelledEdit(this, QStringLiteral("LEDole"), QStringLiteral("Donji"), 56);
    // Both edits share one fixed-pitch font made from LEGore's default, so every character takes
    // the same width.
    QFont mono = LEGore->font();
    mono.setFamily(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    LEGore->setFont(mono);
    LEDole->setFont(mono);

    BitBtn1 = new QPushButton(QStringLiteral("Posalji"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(250, 100, 100, 34);
    connect(BitBtn1, &QPushButton::clicked, this, Guarded([this](bool) { BitBtn1Click(); }));
}

bool TFormServDisp::PreviewKey(QKeyEvent* e)
{
    return FormKeyPress(KeyChar(e));
}

bool TFormServDisp::FormKeyPress(char key)
{
    switch (key) {
    case 13: SendDisplayText(); return true;
    default: return false;  // typed into the focused edit
    }
}

void TFormServDisp::BitBtn1Click()
{
    SendDisplayText();
}

void TFormServDisp::SendDisplayText()
{
    if (!fp_.IsDisplayConnected()) {
        dialogs_.Warning(QStringLiteral("Povezite Display!"));
        return;
    }
    // Sent as typed: no padding, trimming or centring.
    try {
        fp_.DisplayUpper(ToAnsi(LEGore->text()));
        // If the upper line throws, the lower one is not sent.
        fp_.DisplayLower(ToAnsi(LEDole->text()));
    } catch (const Exception& e) {
        // Only Exception is caught here; any other exception leaves the method, which for the
        // button means it goes on to Guarded.
        dialogs_.Error(FromAnsi(e.what()));
    }
}
