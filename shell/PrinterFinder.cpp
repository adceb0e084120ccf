/*
 * Runs the printer search as a stoppable job and leads the technician to one confirmed printer. A
 * stopped search or no printer found ends with a message, several printers go through
 * TFormPrinterList, and the pick is confirmed before it is returned. The list shows the probes in
 * the order given, so its row indexes the same vector.
 */
#include "PrinterFinder.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Dialogs.h"

TFormPrinterList::TFormPrinterList(const std::vector<PortProbe>& found, QWidget* parent)
    : TFormBase(parent, {"FormPrinterList", "Pronađeni štampači", QSize(), FormFrame::Border::Free})
{
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Pronađeno je više štampača. Izaberite jedan:"), this);
    List = new QListWidget(this);
    List->setObjectName(QStringLiteral("List"));
    List->setAccessibleName(QStringLiteral("Pronađeni štampači"));
    for (const PortProbe& p : found)
        List->addItem(DescribeProbe(p));
    // The first line is preselected, so OK without moving takes it.
    List->setCurrentRow(0);
    List->setMinimumWidth(520);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ButtonOk"));
    ok->setAccessibleName(QStringLiteral("OK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Activating a line accepts, as OK does.
    connect(List, &QListWidget::itemActivated, this, &QDialog::accept);
    layout->addWidget(label);
    layout->addWidget(List);
    layout->addWidget(ok);
    List->setFocus();
}

bool TFormPrinterList::PreviewKey(QKeyEvent* e)
{
    // Enter in the list takes the selected line.
    if (List->hasFocus() && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        accept();
        return true;
    }
    // Other keys are left to the focused control.
    return false;
}

bool FindPrinterInteractively(Dialogs& dialogs, const QString& configuredPort, FoundPrinter& chosen)
{
    const QStringList candidates = PrinterSearchCandidates(configuredPort);
    std::vector<PortProbe> probes;
    // The job fills probes through the captured reference; a false result means the search did not
    // finish.
    const bool finished = dialogs.RunJob(QStringLiteral("Traženje štampača"), [&](JobProgress& progress) {
        probes = SearchPrinters(candidates, &progress);
    });
    if (!finished) {
        dialogs.Information(QStringLiteral("Traženje štampača je prekinuto; port i model nisu promenjeni."));
        return false;
    }
    std::vector<PortProbe> found;
    QStringList tried;
    for (const PortProbe& p : probes) {
        // Every probe is described, found or not, so an empty result can show what was tried.
        tried << DescribeProbe(p);
        if (p.outcome == PortProbe::Outcome::Found)
            found.push_back(p);
    }
    if (found.empty()) {
        // An empty probe list means there was no port to try, hence the separate text.
        dialogs.Information(
            QStringLiteral("Nijedan štampač nije pronađen.\n\nPokušano:\n%1")
                .arg(tried.isEmpty() ? QStringLiteral("(sistem ne navodi nijedan serijski port)") : tried.join('\n')));
        return false;
    }
    std::size_t pick = 0;
    if (found.size() > 1) {
        TFormPrinterList list(found);
        // A cancelled list or no selected row ends the search without a choice.
        if (dialogs.ShowModal(list) != Dialogs::ResultOk || list.List->currentRow() < 0)
            return false;
        pick = static_cast<std::size_t>(list.List->currentRow());
    }
    const PortProbe& p = found[pick];
    // An unrecognised model still lets the port be taken; the technician then picks the model.
    QString question = QStringLiteral("Pronađen je štampač:\n%1\n\n").arg(DescribeProbe(p));
    question += p.model.isEmpty() ? QStringLiteral("Model nije prepoznat: izaberite ga sami.\nDa li da izaberem port %1?")
                                        .arg(p.port)
                                  : QStringLiteral("Da li da izaberem port %1 i model %2?").arg(p.port, p.model);
    if (!dialogs.Confirm(question))
        return false;
    chosen = {p.port, p.model, p.baud};
    return true;
}
