/*
 * Shows the service book as two tables. FormShow drops the old book, reads a new one in a job and
 * calls Fill. Fill sets order_, a vector of pointers into book_.printers in BookOrder order, and
 * writes one printer row for each entry. The filter proxy hides rows without moving the source
 * rows, so a proxy row maps to a source row and that row indexes order_. Enter on a printer lists
 * its visits, newest first; Enter on a visit opens its service record or makes one. The export
 * writes only the rows the filter shows.
 */
#include "ServiceBookWindow.h"

#include <algorithm>

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include "Clock.h"
#include "Dialogs.h"
#include "FileDialog.h"
#include "ShellOpen.h"
#include "TextFiles.h"

TFormServiceBook* FormServiceBook = nullptr;

namespace {

// The window's mark: overdue or due within these days.
constexpr int DueDays = 30;

QString DateText(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy.")) : QString();
}

QStandardItem* Cell(const QString& text)
{
    // Printer text is shown as text, never as markup.
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    item->setData(text, Qt::AccessibleTextRole);
    item->setToolTip(text);  // the whole text where the column cuts it
    return item;
}

// Columns as wide as their texts (measured on the first rows, so a large
// book fills at once), none wider than a third of the window.
void FitColumns(QTableView* table)
{
    // Only the first 200 rows are measured, so a book of thousands of printers still fills at
    // once.
    table->horizontalHeader()->setResizeContentsPrecision(200);
    table->resizeColumnsToContents();
    // The cap is a third of the window, but never below 120 pixels: a window 820 wide caps columns
    // at 273, and one 300 wide at 120.
    const int widest = std::max(120, table->window()->width() / 3);
    for (int c = 0; c < table->model()->columnCount(); ++c)
        table->setColumnWidth(c, std::min(table->columnWidth(c), widest));
}

QTableView* Table(QWidget* parent, const char* name, const QString& accessible)
{
    auto* t = new QTableView(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setAccessibleName(accessible);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setTabKeyNavigation(false);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

}  // namespace

TFormServiceBook::TFormServiceBook(CommandLayer&, Dialogs& dialogs, QWidget* parent)
    : TFormBase(parent, {"FormServiceBook", "Servisna knjiga", {820, 560}, FormFrame::Border::Free}),
      dialogs_(dialogs)
{
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("&Traži (IBFM, PIB, radnja, firmver):"), this);
    EditFilter = new QLineEdit(this);
    EditFilter->setObjectName(QStringLiteral("EditFilter"));
    EditFilter->setAccessibleName(QStringLiteral("Traži"));
    label->setBuddy(EditFilter);
    TablePrinters = Table(this, "TablePrinters", QStringLiteral("Štampači"));
    TableVisits = Table(this, "TableVisits", QStringLiteral("Posete štampača"));
    LabelInfo = new QLabel(this);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    LabelInfo->setWordWrap(true);
    LabelInfo->setTextFormat(Qt::PlainText);
    ButtonCsv = new QPushButton(QStringLiteral("Izvoz u CSV"), this);
    ButtonCsv->setObjectName(QStringLiteral("ButtonCsv"));
    ButtonCsv->setAccessibleName(QStringLiteral("Izvoz u CSV"));
    ButtonCsv->setAutoDefault(false);
    layout->addWidget(label);
    layout->addWidget(EditFilter);
    layout->addWidget(TablePrinters, 3);
    layout->addWidget(TableVisits, 2);
    layout->addWidget(LabelInfo);
    layout->addWidget(ButtonCsv);

    printers_ = new QStandardItemModel(0, 9, this);
    printers_->setHorizontalHeaderLabels({QStringLiteral("GTP"), QStringLiteral("IBFM"), QStringLiteral("Model"),
                                          QStringLiteral("PIB"), QStringLiteral("Radnja"), QStringLiteral("Firmver"),
                                          QStringLiteral("Posete"), QStringLiteral("Poslednja poseta"),
                                          QStringLiteral("Sledeći GTP")});
    filtered_ = new QSortFilterProxyModel(this);
    filtered_->setSourceModel(printers_);
    filtered_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    filtered_->setFilterKeyColumn(-1);
    TablePrinters->setModel(filtered_);
    visits_ = new QStandardItemModel(0, 5, this);
    visits_->setHorizontalHeaderLabels({QStringLiteral("Poseta"), QStringLiteral("Serviser"),
                                        QStringLiteral("Firma"), QStringLiteral("Poslovi"),
                                        QStringLiteral("Zapisnik")});
    TableVisits->setModel(visits_);
    setTabOrder(EditFilter, TablePrinters);
    setTabOrder(TablePrinters, TableVisits);
    setTabOrder(TableVisits, ButtonCsv);

    connect(EditFilter, &QLineEdit::textChanged, this,
            [this](const QString& text) { filtered_->setFilterFixedString(text.trimmed()); });
    connect(ButtonCsv, &QPushButton::clicked, this, &TFormServiceBook::ExportCsv);
    SaveFile = [this](const QString& filter) {
        return ChooseFile(this, QStringLiteral("Izvoz u CSV"), filter, true, QStringLiteral("csv"));
    };
}

void TFormServiceBook::FormShow()
{
    // The old book goes first: two at once would double the memory of a large one.
    order_.clear();
    // order_ and current_ point into book_.printers, so they are cleared before book_ is replaced;
    // otherwise they would point into freed memory.
    current_ = nullptr;
    printers_->removeRows(0, printers_->rowCount());
    visits_->removeRows(0, visits_->rowCount());
    book_ = ServiceBook();
    ServiceBook book;
    // book is captured by reference and filled inside the job; if the job is stopped,
    // ReadServiceBook returns a partial book with stopped set, and it is still shown.
    dialogs_.RunJob(QStringLiteral("Čitanje servisne knjige"),
                    [&book](JobProgress& progress) { book = ReadServiceBook(&progress); });
    book_ = std::move(book);
    Fill();
    EditFilter->setFocus();
}

void TFormServiceBook::Fill()
{
    // One today serves both the order and the marks, so the two always agree.
    const QDate today = AppClock().Now().date();
    order_ = BookOrder(book_, today, DueDays);
    printers_->removeRows(0, printers_->rowCount());
    visits_->removeRows(0, visits_->rowCount());
    current_ = nullptr;
    for (const BookPrinter* p : order_) {
        // Printers that are not due get no mark; due ones get "istekao" when the date has passed
        // and "uskoro" otherwise. With DueDays 30, an inspection 5 days ago gives istekao, one in
        // 20 days gives uskoro, and one in 40 days gives none.
        const QString mark = !IsDue(*p, today, DueDays)   ? QString()
                             : p->nextInspection < today ? QStringLiteral("istekao")
                                                         : QStringLiteral("uskoro");
        QList<QStandardItem*> row{Cell(mark),
                                  Cell(p->ibfm),
                                  Cell(p->model),
                                  Cell(p->pib),
                                  Cell(ShopText(*p)),
                                  Cell(p->firmware),
                                  Cell(QString::number(p->visits.size())),
                                  Cell(DateText(p->LastVisit().date())),
                                  Cell(DateText(p->nextInspection))};
        // Every cell of a marked row is set bold dark red, not just the mark column, so the row
        // stands out in any column.
        if (!mark.isEmpty())
            for (QStandardItem* item : row) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
                item->setForeground(QColor(170, 0, 0));
            }
        row[0]->setData(QVariant::fromValue(static_cast<int>(printers_->rowCount())), Qt::UserRole);
        printers_->appendRow(row);
    }
    // The info label counts printers and visits without an IBFM, then adds a note when reading
    // stopped and a line for each unread path. Plain text keeps paths literal.
    QStringList info{QStringLiteral("Štampača: %1, poseta bez pročitanog IBFM: %2")
                         .arg(book_.printers.size())
                         .arg(book_.unidentified.size())};
    if (book_.stopped)
        info << QStringLiteral("Čitanje je prekinuto: knjiga nije potpuna.");
    for (const BookProblem& problem : book_.problems)
        info << QStringLiteral("Nije pročitano: %1 (%2)").arg(problem.path, problem.reason);
    LabelInfo->setText(info.join(QLatin1Char('\n')));
    FitColumns(TablePrinters);
    // Selecting the first row does not list its visits; ShowVisits runs only on Enter.
    if (filtered_->rowCount() > 0)
        TablePrinters->selectRow(0);
}

// Returns the printers in the order and filter the table shows right now. Each proxy row maps back
// to its source row, which is its index in order_. ExportCsv uses it, so the CSV holds just what
// the user sees.
std::vector<const BookPrinter*> TFormServiceBook::Shown() const
{
    std::vector<const BookPrinter*> shown;
    for (int r = 0; r < filtered_->rowCount(); ++r)
        shown.push_back(order_[filtered_->mapToSource(filtered_->index(r, 0)).row()]);
    return shown;
}

// row is a proxy row. An out-of-range row, such as -1 when nothing is current, leaves the visits
// table empty and current_ as it was.
void TFormServiceBook::ShowVisits(int row)
{
    visits_->removeRows(0, visits_->rowCount());
    if (row < 0 || row >= filtered_->rowCount())
        return;
    // current_ tells OpenRecord which printer the visit rows belong to.
    current_ = order_[filtered_->mapToSource(filtered_->index(row, 0)).row()];
    // Newest first: the last visit is the one asked about most.
    for (auto v = current_->visits.rbegin(); v != current_->visits.rend(); ++v) {
        QStringList actions;
        for (const VisitAction& a : v->actions)
            actions << a.action + QStringLiteral(": ") + VisitOutcomeText(a.outcome);
        visits_->appendRow({Cell(v->start.toString(QStringLiteral("dd.MM.yyyy. HH:mm"))), Cell(v->technician),
                            Cell(v->firm), Cell(actions.join(QStringLiteral("; "))),
                            Cell(v->pdf.isEmpty() ? QStringLiteral("nema") : QStringLiteral("ima"))});
    }
    FitColumns(TableVisits);
    // Focus moves to the visits, so the next Enter opens a record.
    TableVisits->setFocus();
    if (visits_->rowCount() > 0)
        TableVisits->selectRow(0);
}

void TFormServiceBook::OpenRecord(int row)
{
    // row is a visits-table row. It is checked against current_'s visit count before it is
    // reversed below.
    if (!current_ || row < 0 || row >= static_cast<int>(current_->visits.size()))
        return;
    // current_ is a const pointer into book_.printers. Its offset from data() is the index of the
    // same printer, so a record made here can be stored back in the book.
    BookPrinter& printer = book_.printers[static_cast<std::size_t>(current_ - book_.printers.data())];
    // The table lists visits newest first, so row r is visits[size-1-r]: with 3 visits, row 0 is
    // index 2 and row 2 is index 0.
    BookVisit& v = printer.visits[printer.visits.size() - 1 - static_cast<std::size_t>(row)];
    if (v.pdf.isEmpty()) {
        // With no MakeRecord set, a visit without a PDF only gets a notice that names its journal.
        if (!MakeRecord) {
            dialogs_.Information(
                QStringLiteral("Uz ovu posetu nema zapisnika o servisu (dnevnik \"%1\").").arg(v.path));
            return;
        }
        QString made;
        // MakeRecord returns an error text, where empty means success, and puts the new PDF's path
        // in made.
        const QString error = MakeRecord(v.path, made);
        if (!error.isEmpty()) {
            dialogs_.Error(error);
            return;
        }
        // The path is kept in the book and the Zapisnik cell turns to "ima", so a second Enter
        // opens the file without making it again.
        v.pdf = made;
        visits_->setItem(row, 4, Cell(QStringLiteral("ima")));
    }
    ShellOpen(QUrl::fromLocalFile(v.pdf).toString());
}

void TFormServiceBook::ExportCsv()
{
    // An empty name means the dialog was cancelled.
    const QString name = SaveFile(QStringLiteral("CSV (*.csv)"));
    if (name.isEmpty())
        return;
    QString reason;
    // On failure, WriteFileBytes reports why in reason, and the message shows that reason.
    if (!WriteFileBytes(name, BookCsv(Shown()), reason)) {
        dialogs_.Error(QStringLiteral("Fajl \"%1\" nije moguće upisati:\n%2").arg(TextFilePath(name), reason));
        return;
    }
    dialogs_.Information(QStringLiteral("Servisna knjiga je izvezena u \"%1\".").arg(TextFilePath(name)));
}

// Returns true when it has handled Enter; false lets the key go on as usual. Enter in the filter
// field moves to the printer table and selects its first row.
bool TFormServiceBook::PreviewKey(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        return false;
    // Enter acts on the table that has the focus; a button with the focus presses itself.
    if (TablePrinters->hasFocus()) {
        ShowVisits(TablePrinters->currentIndex().row());
        return true;
    }
    if (TableVisits->hasFocus()) {
        OpenRecord(TableVisits->currentIndex().row());
        return true;
    }
    if (EditFilter->hasFocus()) {
        TablePrinters->setFocus();
        if (filtered_->rowCount() > 0)
            TablePrinters->selectRow(0);
        return true;
    }
    return false;
}
