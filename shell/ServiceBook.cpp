#include "ServiceBook.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <map>

#include "JobProgress.h"
#include "Settings.h"
#include "TextFiles.h"

namespace {

// The action the inspection date window and its job record.
const QString InspectionAction = QStringLiteral("Datum sledećeg GTP: ");
// Raised whenever the cache's layout changes: an older cache is rebuilt.
constexpr int CacheVersion = 1;
// A record made more than this after a journal's last line belongs to a later visit.
constexpr int RecordSlackSecs = 15 * 60;

// What one journal holds, as read or as cached.
struct JournalEntry {
    QString path;
    qint64 size = 0;
    qint64 mtime = 0;  // ms since the epoch
    QByteArray hash;   // of the content: the same journal in two folders counts once
    VisitLog log;
};

QCborValue TimeValue(const QDateTime& t)
{
    return t.isValid() ? QCborValue(t.toMSecsSinceEpoch()) : QCborValue();
}

QDateTime TimeOf(const QCborValue& v)
{
    return v.isInteger() ? QDateTime::fromMSecsSinceEpoch(v.toInteger()) : QDateTime();
}

QCborArray Texts(const QStringList& list)
{
    QCborArray a;
    for (const QString& s : list)
        a.append(s);
    return a;
}

QStringList TextsOf(const QCborValue& v)
{
    QStringList out;
    for (const QCborValue& s : v.toArray())
        out << s.toString();
    return out;
}

QCborMap ToCbor(const JournalEntry& e)
{
    QCborMap m;
    m[QStringLiteral("path")] = e.path;
    m[QStringLiteral("size")] = e.size;
    m[QStringLiteral("mtime")] = e.mtime;
    m[QStringLiteral("hash")] = e.hash;
    m[QStringLiteral("newest")] = TimeValue(e.log.newest);
    m[QStringLiteral("technician")] = e.log.technician;
    m[QStringLiteral("firm")] = e.log.firm;
    QCborArray actions;
    for (const VisitAction& a : e.log.actions)
        actions.append(QCborArray{TimeValue(a.time), static_cast<int>(a.outcome), a.action, a.detail});
    m[QStringLiteral("actions")] = actions;
    if (e.log.facts) {
        const PrinterFacts& f = *e.log.facts;
        QCborMap facts;
        facts[QStringLiteral("readAt")] = TimeValue(f.readAt);
        facts[QStringLiteral("model")] = f.model;
        facts[QStringLiteral("firmware")] = f.firmware;
        facts[QStringLiteral("ibfm")] = f.ibfm;
        facts[QStringLiteral("pib")] = f.pib;
        facts[QStringLiteral("fiscalized")] = f.fiscalized;
        facts[QStringLiteral("clock")] = f.clockDifference;
        facts[QStringLiteral("groups")] = f.taxGroups;
        facts[QStringLiteral("rates")] = Texts(f.taxRates);
        facts[QStringLiteral("header")] = Texts(f.headerLines);
        m[QStringLiteral("facts")] = facts;
    }
    return m;
}

bool FromCbor(const QCborMap& m, JournalEntry& e)
{
    e.path = m.value(QStringLiteral("path")).toString();
    e.size = m.value(QStringLiteral("size")).toInteger(-1);
    e.mtime = m.value(QStringLiteral("mtime")).toInteger(-1);
    e.hash = m.value(QStringLiteral("hash")).toByteArray();
    if (e.path.isEmpty() || e.size < 0 || e.hash.isEmpty())
        return false;
    e.log.path = e.path;
    e.log.newest = TimeOf(m.value(QStringLiteral("newest")));
    e.log.technician = m.value(QStringLiteral("technician")).toString();
    e.log.firm = m.value(QStringLiteral("firm")).toString();
    for (const QCborValue& v : m.value(QStringLiteral("actions")).toArray()) {
        const QCborArray a = v.toArray();
        const qint64 outcome = a.at(1).toInteger(-1);
        if (a.size() != 4 || outcome < 0 || outcome > static_cast<int>(VisitOutcome::NotAnswered))
            return false;
        e.log.actions.push_back(
            {TimeOf(a.at(0)), a.at(2).toString(), static_cast<VisitOutcome>(outcome), a.at(3).toString()});
    }
    const QCborValue facts = m.value(QStringLiteral("facts"));
    if (facts.isMap()) {
        const QCborMap f = facts.toMap();
        PrinterFacts p;
        p.readAt = TimeOf(f.value(QStringLiteral("readAt")));
        p.model = f.value(QStringLiteral("model")).toString();
        p.firmware = f.value(QStringLiteral("firmware")).toString();
        p.ibfm = f.value(QStringLiteral("ibfm")).toString();
        p.pib = f.value(QStringLiteral("pib")).toString();
        p.fiscalized = static_cast<int>(f.value(QStringLiteral("fiscalized")).toInteger(-1));
        p.clockDifference = f.value(QStringLiteral("clock")).toString();
        p.taxGroups = f.value(QStringLiteral("groups")).toString();
        p.taxRates = TextsOf(f.value(QStringLiteral("rates")));
        p.headerLines = TextsOf(f.value(QStringLiteral("header")));
        e.log.facts = p;
    }
    return true;
}

// The cache as it was left; anything damaged or of another layout reads as none.
QHash<QString, JournalEntry> LoadCache(const QString& cachePath)
{
    QHash<QString, JournalEntry> cache;
    QFile file(cachePath);
    if (cachePath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return cache;
    QCborParserError error;
    const QCborValue root = QCborValue::fromCbor(file.readAll(), &error);
    if (error.error != QCborError::NoError || !root.isMap() ||
        root.toMap().value(QStringLiteral("version")).toInteger() != CacheVersion)
        return cache;
    for (const QCborValue& v : root.toMap().value(QStringLiteral("journals")).toArray()) {
        JournalEntry e;
        if (!v.isMap() || !FromCbor(v.toMap(), e))
            return {};
        cache.insert(e.path, e);
    }
    return cache;
}

void SaveCache(const QString& cachePath, const std::vector<JournalEntry>& entries)
{
    if (cachePath.isEmpty())
        return;
    QCborArray journals;
    for (const JournalEntry& e : entries)
        journals.append(ToCbor(e));
    QCborMap root;
    root[QStringLiteral("version")] = CacheVersion;
    root[QStringLiteral("journals")] = journals;
    QString reason;
    // Only a help for speed: a cache that cannot be written is read afresh next time.
    QDir().mkpath(QFileInfo(cachePath).absolutePath());
    WriteFileBytes(cachePath, QCborValue(root).toCbor(), reason);
}

// The journals of one folder, with a reason when the folder itself cannot be read.
QStringList FolderJournals(const QString& dir, bool withSubfolders, std::vector<BookProblem>& problems)
{
    const QFileInfo info(dir);
    QString why;
    if (info.isSymLink() && !info.exists())
        why = QStringLiteral("link ne vodi do foldera (petlja ili obrisan cilj)");
    else if (!info.exists())
        why = QStringLiteral("folder ne postoji");
    else if (!info.isDir())
        why = QStringLiteral("nije folder");
    else if (!info.isReadable() || !info.isExecutable())
        why = QStringLiteral("folder nije dozvoljeno čitati");
    if (!why.isEmpty()) {
        problems.push_back({dir, why});
        return {};
    }
    if (!withSubfolders)
        return JournalPaths(dir);
    QStringList paths;
    // Links are not followed: a link loop or a link to the whole disk costs nothing.
    QDirIterator it(dir, {QStringLiteral("Poseta_*.txt")}, QDir::Files | QDir::NoSymLinks | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (IsJournalName(it.fileName()))
            paths << path;
    }
    return paths;
}

bool ReadEntry(const QString& path, const QFileInfo& info, JournalEntry& e, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!hash.addData(&file)) {
        error = file.errorString();
        return false;
    }
    file.close();
    if (!ReadVisitJournal(path, e.log, error))
        return false;
    e.path = path;
    e.size = info.size();
    e.mtime = info.lastModified().toMSecsSinceEpoch();
    e.hash = hash.result();
    return true;
}

// The service records of one folder: the stamp in the name, per name.
const std::vector<std::pair<QString, QDateTime>>& RecordsOf(
    const QString& dir, std::map<QString, std::vector<std::pair<QString, QDateTime>>>& known)
{
    auto found = known.find(dir);
    if (found != known.end())
        return found->second;
    std::vector<std::pair<QString, QDateTime>>& records = known[dir];
    const QStringList names =
        QDir(dir).entryList({QStringLiteral("*_Zapisnik_*.pdf")}, QDir::Files | QDir::NoSymLinks);
    for (const QString& name : names) {
        const int at = name.lastIndexOf(QLatin1String("_Zapisnik_"));
        const QDateTime stamp = QDateTime::fromString(name.mid(at + 10, 15), QStringLiteral("yyyyMMdd_HHmmss"));
        if (stamp.isValid() && name.size() == at + 10 + 15 + 4)
            records.emplace_back(name, stamp);
    }
    return records;
}

// The record made during the visit, named after this printer (model letters
// and the IBFM's first six digits).
QString RecordOf(const BookVisit& v, std::map<QString, std::vector<std::pair<QString, QDateTime>>>& known)
{
    const QFileInfo journal(v.path);
    const QString digits = v.facts ? v.facts->ibfm.mid(2, 6) : QString();
    const QDateTime end = (v.newest.isValid() ? v.newest : v.start).addSecs(RecordSlackSecs);
    QString best;
    QDateTime bestStamp;
    for (const auto& [name, stamp] : RecordsOf(journal.absolutePath(), known)) {
        if (stamp < v.start.addSecs(-60) || stamp > end)
            continue;
        if (!digits.isEmpty() && name.mid(2, 6) != digits)
            continue;
        if (!bestStamp.isValid() || stamp > bestStamp) {
            best = journal.absoluteDir().filePath(name);
            bestStamp = stamp;
        }
    }
    return best;
}

BookVisit VisitOf(const JournalEntry& e)
{
    BookVisit v;
    v.path = e.path;
    v.newest = e.log.newest;
    v.start = JournalStart(QFileInfo(e.path).fileName());
    if (!v.start.isValid() || (v.newest.isValid() && v.start > v.newest))
        v.start = v.newest;
    v.technician = e.log.technician;
    v.firm = e.log.firm;
    v.actions = e.log.actions;
    v.facts = e.log.facts;
    return v;
}

bool Earlier(const BookVisit& a, const BookVisit& b)
{
    return a.start != b.start ? a.start < b.start : a.path < b.path;
}

void Settle(BookPrinter& p)
{
    std::sort(p.visits.begin(), p.visits.end(), Earlier);
    QDateTime factsAt;
    QDateTime setAt;
    for (int i = 0; i < static_cast<int>(p.visits.size()); ++i) {
        const BookVisit& v = p.visits[i];
        if (v.facts && (!factsAt.isValid() || v.facts->readAt >= factsAt)) {
            factsAt = v.facts->readAt;
            p.model = v.facts->model;
            p.firmware = v.facts->firmware;
            p.pib = v.facts->pib;
            p.shop = v.facts->headerLines;
            p.fiscalized = v.facts->fiscalized;
        }
        for (const VisitAction& a : v.actions) {
            const QDate date = InspectionDateOf(a);
            // A refused or unanswered write leaves the printer's date unknown: only a done one counts.
            if (date.isValid() && a.outcome == VisitOutcome::Done && (!setAt.isValid() || a.time >= setAt)) {
                setAt = a.time;
                p.nextInspection = date;
                p.inspectionVisit = i;
            }
        }
    }
}

}  // namespace

QDateTime BookPrinter::FirstVisit() const
{
    return visits.empty() ? QDateTime() : visits.front().start;
}

QDateTime BookPrinter::LastVisit() const
{
    return visits.empty() ? QDateTime() : visits.back().start;
}

QStringList ServiceBookDirs()
{
    return QStringList{FilesDir()} + AppSettings().bookDirs;
}

namespace {
QString cachePathOverride;
}  // namespace

void SetServiceBookCachePath(const QString& path)
{
    cachePathOverride = path;
}

QString ServiceBookCachePath()
{
    if (!cachePathOverride.isEmpty())
        return cachePathOverride;
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/tivalo/servisna_knjiga.cbor");
}

QDate InspectionDateOf(const VisitAction& action)
{
    if (!action.action.startsWith(InspectionAction))
        return QDate();
    return QDate::fromString(action.action.mid(InspectionAction.size()).trimmed(), QStringLiteral("dd.MM.yyyy."));
}

ServiceBook ReadServiceBook(const QStringList& dirs, const QString& cachePath, JobProgress* progress)
{
    ServiceBook book;
    QStringList paths;
    QSet<QString> listed;
    for (int i = 0; i < dirs.size(); ++i) {
        if (dirs[i].isEmpty())
            continue;
        for (const QString& path : FolderJournals(dirs[i], i > 0, book.problems)) {
            // A folder named twice (the files directory also in [book] dirs) is read once.
            const QString canonical = QFileInfo(path).canonicalFilePath();
            if (!listed.contains(canonical)) {
                listed.insert(canonical);
                paths << path;
            }
        }
    }
    const QHash<QString, JournalEntry> cache = LoadCache(cachePath);
    std::vector<JournalEntry> entries;
    entries.reserve(paths.size());
    bool changed = cache.size() != paths.size();
    for (int i = 0; i < paths.size(); ++i) {
        if (progress && !progress->Step(i, static_cast<int>(paths.size()), "Dnevnik")) {
            book.stopped = true;
            break;
        }
        const QString& path = paths[i];
        const QFileInfo info(path);
        const auto hit = cache.constFind(path);
        if (hit != cache.constEnd() && hit->size == info.size() &&
            hit->mtime == info.lastModified().toMSecsSinceEpoch()) {
            entries.push_back(*hit);
            continue;
        }
        changed = true;
        JournalEntry e;
        QString error;
        if (ReadEntry(path, info, e, error))
            entries.push_back(std::move(e));
        else
            book.problems.push_back({path, error});
    }
    // A stopped reading leaves the cache as it was: the next one finishes it.
    if (changed && !book.stopped)
        SaveCache(cachePath, entries);

    std::map<QString, std::vector<std::pair<QString, QDateTime>>> records;
    QSet<QByteArray> seen;
    std::map<QString, BookPrinter> printers;
    for (const JournalEntry& e : entries) {
        // A copy of a journal in another folder (same name and content) is the same visit.
        const QByteArray key = QFileInfo(e.path).fileName().toUtf8() + '\0' + QByteArray::number(e.size) + e.hash;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        BookVisit v = VisitOf(e);
        v.pdf = RecordOf(v, records);
        if (!v.facts || v.facts->ibfm.isEmpty()) {
            book.unidentified.push_back(std::move(v));
            continue;
        }
        BookPrinter& p = printers[v.facts->ibfm];
        p.ibfm = v.facts->ibfm;
        p.visits.push_back(std::move(v));
    }
    std::sort(book.unidentified.begin(), book.unidentified.end(), Earlier);
    for (auto& [ibfm, p] : printers) {
        Settle(p);
        book.printers.push_back(std::move(p));
    }
    return book;
}

ServiceBook ReadServiceBook(JobProgress* progress)
{
    return ReadServiceBook(ServiceBookDirs(), ServiceBookCachePath(), progress);
}

bool IsDue(const BookPrinter& p, const QDate& today, int days)
{
    return p.nextInspection.isValid() && p.nextInspection <= today.addDays(days);
}

std::vector<const BookPrinter*> BookOrder(const ServiceBook& book, const QDate& today, int dueDays)
{
    std::vector<const BookPrinter*> due;
    std::vector<const BookPrinter*> rest;
    for (const BookPrinter& p : book.printers)
        (IsDue(p, today, dueDays) ? due : rest).push_back(&p);
    std::stable_sort(due.begin(), due.end(), [](const BookPrinter* a, const BookPrinter* b) {
        return a->nextInspection < b->nextInspection;
    });
    std::stable_sort(rest.begin(), rest.end(),
                     [](const BookPrinter* a, const BookPrinter* b) { return a->LastVisit() > b->LastVisit(); });
    due.insert(due.end(), rest.begin(), rest.end());
    return due;
}

std::vector<const BookPrinter*> DueList(const ServiceBook& book, const QDate& today, int days)
{
    std::vector<const BookPrinter*> order = BookOrder(book, today, days);
    order.erase(std::find_if(order.begin(), order.end(), [&](const BookPrinter* p) { return !IsDue(*p, today, days); }),
                order.end());
    return order;
}

const BookPrinter* FindBookPrinter(const ServiceBook& book, const QString& ibfm)
{
    for (const BookPrinter& p : book.printers)
        if (p.ibfm.compare(ibfm.trimmed(), Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

QString ShopText(const BookPrinter& p)
{
    QStringList lines;
    for (const QString& line : p.shop)
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines.join(QStringLiteral(", "));
}

QString CsvField(const QString& text)
{
    // Control bytes of a hand-edited journal would reach a terminal or a
    // cell as commands; line ends stay, inside quotes.
    QString value = text;
    for (QChar& c : value)
        if ((c.unicode() < 0x20 && c != QLatin1Char('\r') && c != QLatin1Char('\n')) ||
            (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            c = QLatin1Char(' ');
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\r')) &&
        !value.contains(QLatin1Char('\n')))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

namespace {

QString CsvDate(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy.")) : QString();
}

QByteArray CsvText(const std::vector<QStringList>& rows)
{
    // The byte-order mark tells a spreadsheet the text is UTF-8; CR LF is its line end.
    QByteArray out("\xEF\xBB\xBF");
    for (const QStringList& row : rows) {
        QStringList fields;
        for (const QString& f : row)
            fields << CsvField(f);
        out += fields.join(QLatin1Char(';')).toUtf8() + "\r\n";
    }
    return out;
}

}  // namespace

QByteArray BookCsv(const std::vector<const BookPrinter*>& printers)
{
    std::vector<QStringList> rows{{QStringLiteral("IBFM"), QStringLiteral("Model"), QStringLiteral("PIB"),
                                   QStringLiteral("Radnja"), QStringLiteral("Firmver"), QStringLiteral("Fiskalizovan"),
                                   QStringLiteral("Poseta"), QStringLiteral("Prva poseta"),
                                   QStringLiteral("Poslednja poseta"), QStringLiteral("Sledeći GTP")}};
    for (const BookPrinter* p : printers)
        rows.push_back({p->ibfm, p->model, p->pib, ShopText(*p), p->firmware,
                        p->fiscalized < 0 ? QString() : p->fiscalized ? QStringLiteral("da") : QStringLiteral("ne"),
                        QString::number(p->visits.size()), CsvDate(p->FirstVisit().date()),
                        CsvDate(p->LastVisit().date()), CsvDate(p->nextInspection)});
    return CsvText(rows);
}

QByteArray BookVisitsCsv(const BookPrinter& printer)
{
    std::vector<QStringList> rows{{QStringLiteral("IBFM"), QStringLiteral("Poseta"), QStringLiteral("Serviser"),
                                   QStringLiteral("Firma"), QStringLiteral("Vreme"), QStringLiteral("Radnja"),
                                   QStringLiteral("Ishod"), QStringLiteral("Napomena")}};
    for (const BookVisit& v : printer.visits)
        for (const VisitAction& a : v.actions)
            rows.push_back({printer.ibfm, CsvDate(v.start.date()), v.technician, v.firm,
                            a.time.toString(QStringLiteral("dd.MM.yyyy. HH:mm:ss")), a.action,
                            VisitOutcomeText(a.outcome), a.detail});
    return CsvText(rows);
}
