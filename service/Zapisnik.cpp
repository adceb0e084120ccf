/*
 * Collects the technician, the firm and the shop, then builds a service record. A click validates
 * the fields and keeps a changed technician or firm in the settings. It then gathers the record
 * data through fp_ and writes the PDF. The path of the written file goes into LastRecord. A print
 * dialog is offered only when the system lists a printer. The constructor fills the three edit
 * pointers from one table of fields.
 */
#include "Zapisnik.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

#include "CommandLayer.h"
#include "Dialogs.h"
#include "Guard.h"
#include "MainTivalo.h"
#include "ServiceRecord.h"
#include "Settings.h"
#include "TextFiles.h"

TFormZapisnik* FormZapisnik = nullptr;

TFormZapisnik::TFormZapisnik(CommandLayer& fp, Dialogs& dialogs, QWidget* parent)
    : TFormBase(parent, {"FormZapisnik", "Zapisnik o servisu", {400, 262}}), fp_(fp), dialogs_(dialogs)
{
    // edit holds the address of the member pointer, so the loop below sets EditServiser, EditFirma
    // and EditRadnja. The table order is the top-to-bottom order and the creation order, which Qt
    // uses as the default tab order.
    struct Field {
        const char* name;
        const char* caption;
        QLineEdit** edit;
    };
    const Field fields[] = {{"EditServiser", "Serviser (ime i prezime)", &EditServiser},
                            {"EditFirma", "Servisna firma", &EditFirma},
                            {"EditRadnja", "Radnja (naziv i adresa)", &EditRadnja}};
    // Each field takes 58 units: a 20-unit label, a 2-unit gap, a 28-unit edit and 8 units of
    // space. Three fields put top at 186, so the button sits from 198 to 239, inside the 262-unit
    // window.
    int top = 12;
    for (const Field& f : fields) {
        auto* label = new QLabel(QString::fromUtf8(f.caption), this);
        label->setGeometry(24, top, 352, 20);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(f.name));
        edit->setGeometry(24, top + 22, 352, 28);
        // Each entry is limited to 80 characters.
        edit->setMaxLength(80);
        edit->setAccessibleName(QString::fromUtf8(f.caption));
        label->setBuddy(edit);
        *f.edit = edit;
        top += 58;
    }

    ButtonNapravi = new QPushButton(QStringLiteral("Napravi zapisnik"), this);
    ButtonNapravi->setObjectName(QStringLiteral("ButtonNapravi"));
    ButtonNapravi->setGeometry(24, top + 12, 352, 41);
    ButtonNapravi->setFont(Look::Font(16, true));
    connect(ButtonNapravi, &QPushButton::clicked, this, Guarded([this](bool) { ButtonNapraviClick(); }));
}

void TFormZapisnik::FormShow()
{
    // Asked once: what was typed before comes back from the settings.
    EditServiser->setText(AppSettings().technician);
    EditFirma->setText(AppSettings().firm);
    EditRadnja->clear();
    (AppSettings().technician.isEmpty() ? EditServiser : EditRadnja)->setFocus();
}

void TFormZapisnik::ButtonNapraviClick()
{
    // simplified trims the text and collapses inner whitespace, so "  Pera   Perić " becomes "Pera
    // Perić" and a field of only spaces counts as empty. The firm may be left empty.
    const QString technician = EditServiser->text().simplified();
    const QString firm = EditFirma->text().simplified();
    const QString shop = EditRadnja->text().simplified();
    if (technician.isEmpty() || shop.isEmpty()) {
        dialogs_.Information(technician.isEmpty() ? QStringLiteral("Upišite ime servisera!")
                                                      : QStringLiteral("Upišite radnju za koju je zapisnik!"));
        (technician.isEmpty() ? EditServiser : EditRadnja)->setFocus();
        return;
    }
    // The settings are written only when a value changed. A save failure is only a warning, and
    // the record is still made.
    if (technician != AppSettings().technician || firm != AppSettings().firm) {
        const QString error = SaveServicePeople(technician, firm);
        if (!error.isEmpty())
            dialogs_.Warning(error);
    }
    const int fpType = ChosenModelType();
    // The printer facts are read through fp_. When that read fails, they come from the last
    // identification in the visit journals, and d.source says which was used.
    const ServiceRecordData d = GatherServiceRecord(&fp_, fpType, technician, firm, shop);
    const QString path = TextFilePath(ServiceRecordFileName(fpType, d));
    const QString error = WriteServiceRecord(path, d);
    // On a write error, LastRecord keeps its previous path.
    if (!error.isEmpty()) {
        dialogs_.Error(error);
        return;
    }
    // LastRecord is set only after a successful write.
    LastRecord = path;
    QString text = QStringLiteral("Zapisnik o servisu je sačuvan:\n") + QDir::toNativeSeparators(path);
    if (d.source == ServiceRecordData::Source::LastIdentification)
        text += QStringLiteral("\n\nŠtampač ne odgovara: podaci o njemu su iz poslednje identifikacije.");
    else if (d.source == ServiceRecordData::Source::None)
        text +=
            QStringLiteral("\n\nŠtampač ne odgovara i nema zapisane identifikacije: podatke o njemu upišite rukom.");
    // The print dialog only where the system has a printer to offer.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        dialogs_.Information(text);
        return;
    }
    // The print question carries the saved-file message, and printing happens only on a yes.
    if (dialogs_.Confirm(text + QStringLiteral("\n\nDa li želite da ga odštampate?")))
        OfferPrint(d);
}

void TFormZapisnik::OfferPrint(const ServiceRecordData& d)
{
    // With a full page, the painter's origin is the paper corner, and PaintServiceRecord sets its
    // own margins from the page size.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(true);
    printer.setDocName(QStringLiteral("Zapisnik o servisu"));
    QPrintDialog dialog(&printer, this);
    // The same data d that went into the PDF is painted. Nothing is read from the printer again.
    if (dialogs_.ShowModal(dialog) == QDialog::Accepted)
        PaintServiceRecord(printer, d);
}
