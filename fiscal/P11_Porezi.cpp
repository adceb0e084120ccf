/*
 * Shows the nine tax groups as enable ticks with rate edits, reads them from the printer on each
 * showing, fills one of two presets on request and writes the window's contents back. The rows,
 * their widgets and the read state live in rows_; the public arrays only point at its widgets. A
 * write asks for confirmation when the rows were not read, refuses a bad rate before sending, and
 * records every attempt in the visit journal.
 */
#include "P11_Porezi.h"

#include <QCheckBox>
#include <QPushButton>

#include "Codepage.h"
#include "CommandLayer.h"
#include "Dialogs.h"
#include "Guard.h"
#include "LabeledEdit.h"
#include "SettingsData.h"
#include "VisitJournal.h"

TFormPorezi* FormPorezi = nullptr;

namespace {
// A taxpayer in the VAT system, and one outside it.
const char* const pdvRates[TaxGroupCount] = {"00", "00", "00", "20", "10", "00", "00", "00", "00"};
const char* const nePdvRates[TaxGroupCount] = {"00", "00", "00", "00", "00", "00", "00", "00", "00"};
constexpr int taxesWidth = 318;
constexpr int taxesHeight = 290;
}  // namespace

TFormPorezi::TFormPorezi(CommandLayer& fp, Dialogs& dialogs, QWidget* parent)
    : TFormBase(parent, {"FormPorezi", "Porezi", {taxesWidth, taxesHeight}, FormFrame::Border::Free}), fp_(fp),
      dialogs_(dialogs)
{
    // Outer width 330..338: the client area has this little play.
    setMinimumWidth(taxesWidth);
    // The outer width may grow by at most 8 over the client width.
    setMaximumWidth(taxesWidth + 8);

    // The arrays below are copies of rows_'s widget pointers, so both names reach the same edits.
    rows_.Create(this, 12, 12);
    GroupPoreziDozvoljeni = rows_.GroupPoreziDozvoljeni;
    CheckBoxMask = rows_.CheckBoxMask;
    LEditProc = rows_.LEditProc;

    // Each button calls its handler through a member pointer, inside RunGuarded.
    auto makeButton = [this](const char* name, const QString& caption, int top, void (TFormPorezi::*click)()) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(190, top, 116, 32);
        connect(button, &QPushButton::clicked, this, [this, click] { RunGuarded([this, click] { (this->*click)(); }); });
        return button;
    };
    ButtonSetPDV = makeButton("ButtonSetPDV", QStringLiteral("Set PDV"), 24, &TFormPorezi::ButtonSetPDVClick);
    ButtonSetNEPDV = makeButton("ButtonSetNEPDV", QStringLiteral("Set NE PDV"), 64, &TFormPorezi::ButtonSetNEPDVClick);
    ButtonProcitaj = makeButton("ButtonProcitaj", QStringLiteral("Pročitaj"), 164, &TFormPorezi::ButtonProcitajClick);
    ButtonUpisi = makeButton("ButtonUpisi", QStringLiteral("Upiši u FP"), 204, &TFormPorezi::ButtonUpisiClick);
}

void TFormPorezi::FormShow()
{
    ReadRows();
}

void TFormPorezi::ButtonProcitajClick()
{
    ReadRows();
}

void TFormPorezi::ReadRows()
{
    // An empty text means the read went through; otherwise it is the error to show.
    const QString failure = rows_.Read(fp_);
    if (!failure.isEmpty())
        dialogs_.Error(failure);
}

std::array<AnsiString, TaxGroupCount> TFormPorezi::Rates() const
{
    std::array<AnsiString, TaxGroupCount> rates;
    // Rates follow group order, the order WriteData sends them in.
    for (int i = 0; i < TaxGroupCount; ++i)
        rates[i] = ToAnsi(LEditProc[i]->text());
    return rates;
}

AnsiString TFormPorezi::WriteData() const
{
    return SettingsData::TaxWriteData(rows_.Mask(), Rates());
}

void TFormPorezi::ButtonUpisiClick()
{
    // Empty rows after a failed read would wipe the printer's rates.
    if (rows_.Unread() &&
        !dialogs_.ConfirmIrreversible(QStringLiteral("Porezi nisu procitani iz FP!\n\n"
                                                     "Da li zelite da upisete u FP ono sto je u prozoru?")))
        return;
    // The profile's check: a comma would move every following rate into the
    // wrong group, and anything but a number the printer would take as it stands.
    std::string problem;
    // BadTaxRate gives the index of the first bad rate with its problem, or a negative value when
    // all are good; nothing is sent then.
    if (const int i = SettingsData::BadTaxRate(Rates(), problem); i >= 0) {
        dialogs_.Warning(QStringLiteral("Stopa poreske grupe ") + TaxGroupLetter(i) + QLatin1Char(' ') +
                         QString::fromStdString(problem) + QStringLiteral("!\n\nNista nije upisano u FP."));
        return;
    }
    const SendResult sent = fp_.Send(Cmd::TaxGroups, WriteData());
    // The visit is recorded whether or not the printer took the write.
    RecordVisit(QStringLiteral("Upis poreskih stopa"), sent);
    if (!sent.Ok())
        dialogs_.Error(WriteFailureText(sent, QString(),
                                        QStringLiteral("FP nije odgovorio na upis - stope su mozda ipak upisane!")));
}

void TFormPorezi::FillPreset(const char* mask, const char* const rates[TaxGroupCount])
{
    for (int i = 0; i < TaxGroupCount; ++i) {
        // A '1' at position i ticks group i; any other character unticks it, so "010110000" ticks
        // groups 2, 4 and 5.
        CheckBoxMask[i]->setChecked(mask[i] == '1');
        LEditProc[i]->setText(QString::fromLatin1(rates[i]));
    }
    rows_.MarkFilled();
}

void TFormPorezi::ButtonSetPDVClick()
{
    FillPreset("010110000", pdvRates);
}

void TFormPorezi::ButtonSetNEPDVClick()
{
    FillPreset("100000000", nePdvRates);
}
