#pragma once
// "Servisna knjiga": the printers of the service book, the ones whose
// inspection is overdue or due within 30 days first and marked; a filter,
// a printer's visits on Enter, a visit's record opened on Enter, and the
// table exported to CSV. Needs no printer: the book is read from the journals.
#include <QString>
#include <functional>
#include <vector>

#include "FormBase.h"
#include "ServiceBook.h"

class CommandLayer;
class Dialogs;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

class TFormServiceBook : public TFormBase {
    Q_OBJECT
public:
    TFormServiceBook(CommandLayer& fp, Dialogs& dialogs, QWidget* parent = nullptr);

    QLineEdit* EditFilter = nullptr;
    QTableView* TablePrinters = nullptr;
    QTableView* TableVisits = nullptr;
    QLabel* LabelInfo = nullptr;
    QPushButton* ButtonCsv = nullptr;

    // The CSV file's choice: the chosen name or empty after "Odustani". Tests replace it.
    std::function<QString(const QString& filter)> SaveFile;

    // Reads the book afresh (at every showing).
    void FormShow() override;
    // The visits of the printer in the filtered table's row.
    void ShowVisits(int row);
    // The record of the visit in the visits table's row: opened, or said missing.
    void OpenRecord(int row);
    // The printers as the table shows them (filtered) into a CSV file.
    void ExportCsv();
    // The printers in the table's order, filtered.
    std::vector<const BookPrinter*> Shown() const;

protected:
    bool PreviewKey(QKeyEvent* e) override;

private:
    void Fill();

    Dialogs& dialogs_;
    ServiceBook book_;
    std::vector<const BookPrinter*> order_;
    const BookPrinter* current_ = nullptr;
    QStandardItemModel* printers_ = nullptr;
    QSortFilterProxyModel* filtered_ = nullptr;
    QStandardItemModel* visits_ = nullptr;
};

extern TFormServiceBook* FormServiceBook;
