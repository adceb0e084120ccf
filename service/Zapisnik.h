#pragma once
// "Zapisnik o servisu" (main-menu key 9): the technician, the firm and the
// shop, then the record of the last visit as a PDF in the files directory,
// printed on request.
#include "FormBase.h"

class QLabel;
class QLineEdit;
class QPushButton;
struct ServiceRecordData;

class TFormZapisnik : public TFormBase {
    Q_OBJECT
public:
    explicit TFormZapisnik(QWidget* parent = nullptr);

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
};

extern TFormZapisnik* FormZapisnik;
