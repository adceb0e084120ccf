/*
 * Shows a window with a radio group of drawer pulse lengths and an OK button. Each click sends one
 * OpenDrawer command with the millisecond value of the chosen item.
 */
#include "P12_OtvoriFioku.h"

#include <QPushButton>

#include "Codepage.h"
#include "CommandLayer.h"
#include "Dialogs.h"
#include "Exception.h"
#include "Guard.h"
#include "ItemRadioGroup.h"

TFormOtvoriFioku* FormOtvoriFioku = nullptr;

TFormOtvoriFioku::TFormOtvoriFioku(CommandLayer& fp, Dialogs& dialogs, QWidget* parent)
    : TFormBase(parent, {"FormOtvoriFioku", "Otvori fioku", {460, 130}, FormFrame::Border::Fixed}), fp_(fp),
      dialogs_(dialogs)
{
    QStringList items;
    // The labels follow DrawerPulseMs in order, so a radio item's index is also its index in the
    // array.
    for (int ms : DrawerPulseMs)
        items << QString::number(ms);
    RBImpuls = new ItemRadioGroup(QStringLiteral("RBImpuls"), QStringLiteral("Impuls (mS)"), items,
                                  DrawerPulseCount, this);
    RBImpuls->setGeometry(8, 8, 444, 60);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(180, 82, 100, 34);
    connect(Button1, &QPushButton::clicked, this, Guarded([this](bool) { Button1Click(); }));
}

void TFormOtvoriFioku::FormShow()
{
    // "10" at every showing, whatever was chosen the last time.
    RBImpuls->SetItemIndex(1);
}

void TFormOtvoriFioku::Button1Click()
{
    const int index = RBImpuls->ItemIndex();
    // The range check keeps the array read in bounds. With no item selected the index is out of
    // range, and nothing is sent.
    if (index < 0 || index >= DrawerPulseCount)
        return;
    // The window stays open either way, so pulse lengths can be tried in a row.
    try {
        fp_.OpenDrawer(DrawerPulseMs[index]);
    } catch (const Exception& e) {
        // A failure is shown but not rethrown, so the window stays usable.
        dialogs_.Error(FromAnsi(e.what()));
    }
}
