#pragma once
// "Zapisnik o servisu" (main-menu key 9): the technician, the firm and the
// shop, then the record of the last visit as a PDF in the files directory,
// printed on request.
#include "FormBase.h"

class CommandLayer;
class Dialogs;

class QLabel;
class QLineEdit;
class QPushButton;
struct ServiceRecordData;

class TFormZapisnik : public TFormBase {
    Q_OBJECT
public:
    // Reads the printer through fp and asks and tells through dialogs.
    TFormZapisnik(CommandLayer& fp, Dialogs& dialogs, QWidget* parent = nullptr);

    QLineEdit* EditServiser = nullptr;  // kept in [service] technician
    QLineEdit* EditFirma = nullptr;     // kept in [service] firm
    QLineEdit* EditRadnja = nullptr;    // typed for each record
    QPushButton* ButtonNapravi = nullptr;

    // The full path of the last record written (empty: none yet).
    QString LastRecord;

    void FormShow() override;
    void ButtonNapraviClick();

private:
    void OfferPrint(const ServiceRecordData& d);

    CommandLayer& fp_;
    Dialogs& dialogs_;
};

extern TFormZapisnik* FormZapisnik;
