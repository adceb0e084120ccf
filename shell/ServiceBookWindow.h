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
    // Makes a visit's record from its journal when it has none: an empty
    // text and the record's path in made, or the reason it was not made.
    // The program hands in the record's maker (the shell cannot reach it);
    // unset, a visit without a record is only said to have none.
    std::function<QString(const QString& journal, QString& made)> MakeRecord;

    // Reads the book afresh (at every showing), with a progress window that
    // stops the reading on Esc; a stopped reading shows what was read.
    void FormShow() override;
    // The visits of the printer in the filtered table's row.
    void ShowVisits(int row);
    // The record of the visit in the visits table's row: opened, or made from
    // its journal and opened.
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
