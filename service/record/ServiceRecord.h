#pragma once
// "Zapisnik o servisu": the record of a visit that the shop keeps, as an A4
// PDF made with Qt's own PDF writer from the visit journal and the
// printer's facts. Needs the Gui module (fonts, painting) but no window:
// the menu and fpctl make the same record.
#include <QDateTime>
#include <QString>

#include "VisitJournal.h"

class CommandLayer;
class QPagedPaintDevice;

struct ServiceRecordData {
    QDateTime made;
    QString technician;
    QString firm;
    QString shop;
    // Where the printer facts come from.
    enum class Source { Fresh, LastIdentification, None };
    Source source = Source::None;
    PrinterFacts facts;
    std::vector<VisitAction> actions;
    QString journalPath;  // empty: no journal found
    // The IBFM of another printer whose visit the newest journal holds (or
    // of any, when this printer's IBFM is unread): its actions are not known
    // to be this printer's and are left out.
    QString otherPrinter;
};

// The newest journal of the files directory that holds an action (the
// visit's), newest by the times inside the journals (none later than now),
// with the newest printer facts recorded in it or in a later journal of the
// same printer (an identification after a restart). False when there is none.
bool FindLastVisit(VisitLog& visit);

// Gathers a record: the last visit's actions, and the printer's facts read
// now through fp (when given and it answers; they are then also recorded in
// the journal), otherwise those of the last identification. A visit whose
// journal names a printer (IBFM) other than the one read now gives no
// actions; so does any that names one when this printer's IBFM is unread.
ServiceRecordData GatherServiceRecord(CommandLayer* fp, int fpType, const QString& technician, const QString& firm,
                                      const QString& shop);

// ModelFilePrefix + "_Zapisnik_" + yyyyMMdd_HHmmss + ".pdf"
QString ServiceRecordFileName(int fpType, const ServiceRecordData& d);

// Paints the record page by page on a PDF writer or a printer.
void PaintServiceRecord(QPagedPaintDevice& device, const ServiceRecordData& d);

// Writes the PDF to path (a relative name in the files directory), with
// the file rules of the tool's other files. Needs a QGuiApplication.
// Returns an empty text, or a message naming the file and the reason.
QString WriteServiceRecord(const QString& path, const ServiceRecordData& d);

// The record of one visit from its own journal (the service book's, for a
// visit that has none): its actions and the facts it recorded, dated at
// the visit's last line so that the book finds it beside the journal.
ServiceRecordData ServiceRecordOfVisit(const VisitLog& visit, const QString& technician, const QString& firm);
// The model whose facts a journal recorded (its list text, else its IBFM's
// letters); OTHER when none matches.
int ModelOfFacts(const PrinterFacts& facts);
// Reads the journal and writes its visit's record beside it, named as the
// record of that printer; the technician and firm are the journal's, else
// the settings'. Returns an empty text and the record's path in made, or
// a message naming the file and the reason.
QString MakeVisitRecord(const QString& journal, QString& made);
