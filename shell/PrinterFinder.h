#pragma once
// "Pronađi štampač": the printer search as the technician meets it. The
// search runs as a long job (progress window, "Prekini"); one printer found
// is offered for confirmation, several are listed to choose from, none is
// explained with what was tried.
#include <QListWidget>
#include <QString>
#include <vector>

#include "FormBase.h"
#include "PrinterSearch.h"

struct FoundPrinter {
    QString port;
    QString model;  // list text; empty when the IBFM letters are unknown
    int baud = 0;
};

class Dialogs;

// Searches the serial ports (and the configured one), asks the technician
// through dialogs and returns whether a printer was chosen, in chosen.
bool FindPrinterInteractively(Dialogs& dialogs, const QString& configuredPort, FoundPrinter& chosen);

// The list of printers found, one line each; OK takes the selected line.
class TFormPrinterList : public TFormBase {
    Q_OBJECT
public:
    explicit TFormPrinterList(const std::vector<PortProbe>& found, QWidget* parent = nullptr);
    QListWidget* List = nullptr;

protected:
    bool PreviewKey(QKeyEvent* e) override;
};
