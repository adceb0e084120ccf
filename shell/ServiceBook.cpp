#include "ServiceBook.h"

#include <QCborStreamReader>
#include <QCborStreamWriter>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "JobProgress.h"
#include "Settings.h"
#include "TextFiles.h"

namespace {

// The action the inspection date window and its job record.
const QString InspectionAction = QStringLiteral("Datum sledećeg GTP: ");
// The cache's first field; raise the version whenever its layout changes:
// an older cache is rebuilt.
const QString CacheMagic = QStringLiteral("tivalo-servisna-knjiga");
constexpr int CacheVersion = 3;
// A record made more than this after a journal's last line belongs to a later visit.
constexpr int RecordSlackSecs = 15 * 60;

// What one journal holds, as read or as cached: the visit, and what tells
// whether the file changed since.
struct JournalEntry {
    qint64 size = 0;
    qint64 mtime = 0;  // the file system's own stamp: compared, never shown
    QByteArray hash;   // of the content: the same journal in two folders counts once
    BookVisit visit;   // without its record, which is looked for afresh
};

// The same texts (actions, models, shops, technicians) recur in thousands
// of journals: the book holds each once.
class TextPool {
public:
    QString operator()(const QString& text)
    {
        if (text.isEmpty())
            return QString();
        const auto found = pool_.constFind(text);
        if (found != pool_.constEnd())
            return *found;
        pool_.insert(text);
        return text;
    }

private:
    QSet<QString> pool_;
};

qint64 StampOf(const QString& path)
{
    std::error_code error;
    const auto written = std::filesystem::last_write_time(NativePath(path), error);
    return error ? -1 : static_cast<qint64>(written.time_since_epoch().count());
}

// The visit as the book keeps it: the facts it shows (the tax rates and the
// clock are the record's, read from the journal itself), texts shared.
BookVisit CompactVisit(VisitLog&& log, TextPool& pool)
{
    BookVisit v;
    v.path = log.path;
    v.newest = log.newest;
    v.technician = pool(log.technician);
    v.firm = pool(log.firm);
    v.actions = std::move(log.actions);
    for (VisitAction& a : v.actions) {
        a.action = pool(a.action);
        a.detail = pool(a.detail);
    }
    v.actions.shrink_to_fit();
    if (log.facts) {
        PrinterFacts& f = *log.facts;
        PrinterFacts kept;
        kept.readAt = f.readAt;
        kept.model = pool(f.model);
        kept.firmware = pool(f.firmware);
        kept.ibfm = pool(f.ibfm);
        kept.pib = pool(f.pib);
        kept.fiscalized = f.fiscalized;
        for (const QString& line : f.headerLines)
            kept.headerLines << pool(line);
        v.facts = std::move(kept);
    }
    return v;
}

// Times in the cache: the wall-clock milliseconds as written; -1 for none.
qint64 TimeValue(const QDateTime& t)
{
    return t.isValid() ? t.toMSecsSinceEpoch() : -1;
}

QDateTime TimeOf(qint64 ms)
{
    return ms < 0 ? QDateTime() : QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

// The cache is a CBOR array: magic, version, the texts (each once; 0 is the
// empty one), then per journal one array [path, size, mtime, hash, newest,
// technician#, firm#, facts or null, then time, outcome, action#, detail#
// of each action], facts being [readAt, model#, firmware#, ibfm#, pib#,
// fiscalized, header line#...]; # is a text's place in the texts.
class CacheTexts {
public:
    qint64 operator()(const QString& text)
    {
        if (text.isEmpty())
            return 0;
        const auto found = index_.constFind(text);
        if (found != index_.constEnd())
            return *found;
        texts_.push_back(text);
        index_.insert(text, static_cast<qint64>(texts_.size()));
        return static_cast<qint64>(texts_.size());
    }
    const std::vector<QString>& Texts() const { return texts_; }

private:
    QHash<QString, qint64> index_;
    std::vector<QString> texts_;  // from 1
};

void WriteEntry(QCborStreamWriter& w, const JournalEntry& e, CacheTexts& id)
{
    const BookVisit& v = e.visit;
    w.startArray();
    w.append(v.path);
    w.append(e.size);
    w.append(e.mtime);
    w.append(e.hash);
    w.append(TimeValue(v.newest));
    w.append(id(v.technician));
    w.append(id(v.firm));
    if (v.facts) {
        const PrinterFacts& f = *v.facts;
        w.startArray();
        w.append(TimeValue(f.readAt));
        for (const QString* text : {&f.model, &f.firmware, &f.ibfm, &f.pib})
            w.append(id(*text));
        w.append(static_cast<qint64>(f.fiscalized));
        for (const QString& line : f.headerLines)
            w.append(id(line));
        w.endArray();
    } else {
        w.appendNull();
    }
    for (const VisitAction& a : v.actions) {
        w.append(TimeValue(a.time));
        w.append(static_cast<qint64>(a.outcome));
        w.append(id(a.action));
        w.append(id(a.detail));
    }
    w.endArray();
}

// Reads the cache's values one by one; the first one that is not what the
// layout says makes the whole cache count as damaged.
class CacheReader {
public:
    explicit CacheReader(const QByteArray& bytes) : r_(bytes) {}

    bool ok() { return ok_ && r_.lastError() == QCborError::NoError; }

    bool Enter()
    {
        if (!ok() || !r_.isArray() || !r_.enterContainer())
            return ok_ = false;
        return true;
    }
    bool AtEnd() { return !ok() || !r_.hasNext(); }
    bool Leave() { return ok() && r_.leaveContainer() ? true : (ok_ = false); }
    bool IsNull() { return r_.isNull(); }
    // A string or byte string as the reader hands it out, chunk by chunk.
    template <typename T, typename Read>
    T Chunks(bool ofType, Read read)
    {
        T whole;
        if (!ok() || !ofType)
            return ok_ = false, whole;
        for (auto chunk = read(); ok_; chunk = read()) {
            if (chunk.status == QCborStreamReader::EndOfString)
                return whole;
            if (chunk.status != QCborStreamReader::Ok)
                ok_ = false;
            else
                whole += chunk.data;
        }
        return whole;
    }
    void Skip() { ok_ = ok_ && r_.next(); }

    qint64 Integer()
    {
        if (!ok() || !r_.isInteger())
            return ok_ = false;
        const qint64 value = r_.toInteger();
        ok_ = r_.next();
        return value;
    }
    QString Text() { return Chunks<QString>(r_.isString(), [this] { return r_.readString(); }); }
    QByteArray Bytes() { return Chunks<QByteArray>(r_.isByteArray(), [this] { return r_.readByteArray(); }); }
    // A text by its place in the cache's texts.
    QString Ref(const std::vector<QString>& texts)
    {
        const qint64 at = Integer();
        if (at == 0)
            return QString();
        if (at < 0 || at > static_cast<qint64>(texts.size()))
            return ok_ = false, QString();
        return texts[static_cast<std::size_t>(at - 1)];
    }

private:
    QCborStreamReader r_;
    bool ok_ = true;
};

bool ReadEntry(CacheReader& r, const std::vector<QString>& texts, JournalEntry& e)
{
    if (!r.Enter())
        return false;
    BookVisit& v = e.visit;
    v.path = r.Text();
    e.size = r.Integer();
    e.mtime = r.Integer();
    e.hash = r.Bytes();
    v.newest = TimeOf(r.Integer());
    v.technician = r.Ref(texts);
    v.firm = r.Ref(texts);
    if (r.IsNull()) {
        r.Skip();
    } else if (r.Enter()) {
        PrinterFacts f;
        f.readAt = TimeOf(r.Integer());
        for (QString* text : {&f.model, &f.firmware, &f.ibfm, &f.pib})
            *text = r.Ref(texts);
        f.fiscalized = static_cast<int>(r.Integer());
        while (!r.AtEnd())
            f.headerLines << r.Ref(texts);
        r.Leave();
        v.facts = std::move(f);
    }
    while (!r.AtEnd()) {
        VisitAction a;
        a.time = TimeOf(r.Integer());
        const qint64 outcome = r.Integer();
        if (outcome < 0 || outcome > static_cast<int>(VisitOutcome::NotAnswered))
            return false;
        a.outcome = static_cast<VisitOutcome>(outcome);
        a.action = r.Ref(texts);
        a.detail = r.Ref(texts);
        v.actions.push_back(std::move(a));
    }
    return r.Leave() && !v.path.isEmpty() && e.size >= 0 && !e.hash.isEmpty();
}

// The cache as it was left, by path; anything damaged or of another layout reads as none.
QHash<QString, JournalEntry> LoadCache(const QString& cachePath, TextPool& pool)
{
    QHash<QString, JournalEntry> cache;
    QFile file(cachePath);
    if (cachePath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return cache;
    CacheReader r(file.readAll());
    file.close();
    if (!r.Enter() || r.Text() != CacheMagic || r.Integer() != CacheVersion || !r.Enter())
        return cache;
    std::vector<QString> texts;
    while (!r.AtEnd())
        texts.push_back(pool(r.Text()));
    if (!r.Leave())
        return cache;
    while (!r.AtEnd()) {
        JournalEntry e;
        if (!ReadEntry(r, texts, e))
            return {};
        const QString path = e.visit.path;
        cache.insert(path, std::move(e));
    }
    if (!r.Leave())
        return {};
    return cache;
}

void SaveCache(const QString& cachePath, const std::vector<JournalEntry>& entries)
{
    if (cachePath.isEmpty())
        return;
    // The texts first, so that a reader meets each before its uses.
    CacheTexts id;
    {
        QByteArray ignored;
        QCborStreamWriter counting(&ignored);
        for (const JournalEntry& e : entries)
            WriteEntry(counting, e, id);
    }
    QByteArray bytes;
    QCborStreamWriter w(&bytes);
    w.startArray();
    w.append(CacheMagic);
    w.append(static_cast<qint64>(CacheVersion));
    w.startArray(static_cast<quint64>(id.Texts().size()));
    for (const QString& text : id.Texts())
        w.append(text);
    w.endArray();
    for (const JournalEntry& e : entries)
        WriteEntry(w, e, id);
    w.endArray();
    QString reason;
    // Only a help for speed: a cache that cannot be written is read afresh next time.
    QDir().mkpath(QFileInfo(cachePath).absolutePath());
    WriteFileBytes(cachePath, bytes, reason);
}

// A journal found by the listing: the path shown, and the one that tells
// two names of the same file apart (under the folder's canonical path).
struct Listed {
    QString path;
    QString key;
    qint64 size;
};

// The journals of one folder, with a reason when the folder itself cannot
// be read. Links are not followed: a link loop or a link to the whole disk
// costs nothing.
void ListFolder(const QString& dir, bool withSubfolders, std::vector<Listed>& out, QSet<QString>& roots,
                std::vector<BookProblem>& problems)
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
        return;
    }
    // A folder named twice (the files directory also in [book] dirs) is read once.
    const QString root = info.canonicalFilePath();
    if (roots.contains(root))
        return;
    roots.insert(root);
    const QDir folder(info.absoluteFilePath(), QStringLiteral("Poseta_*.txt"), QDir::NoSort,
                      QDir::Files | QDir::NoSymLinks | QDir::Hidden);
    // The iterator's paths start with the folder's clean path: what follows is the same under its canonical one.
    const qsizetype shown = folder.path().size();
    QDirIterator it(folder, withSubfolders ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!IsJournalName(it.fileName()))
            continue;
        const QFileInfo file = it.fileInfo();
        out.push_back({path, root + path.mid(shown), file.size()});
    }
}

bool ReadJournal(const Listed& listed, TextPool& pool, JournalEntry& e, QString& error)
{
    QByteArray content;
    QString reason;
    // Read once: hashed and parsed from the same bytes.
    if (!ReadFileBytes(listed.path, content, reason)) {
        error = reason;
        return false;
    }
    e.size = content.size();
    e.hash = QCryptographicHash::hash(content, QCryptographicHash::Sha1);
    VisitLog log;
    ParseVisitJournal(content, listed.path, JournalTimes::AsWritten, log);
    e.visit = CompactVisit(std::move(log), pool);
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
        const QDateTime stamp = StampTime(QStringView(name).mid(at + 10, 15), JournalTimes::AsWritten);
        if (stamp.isValid() && name.size() == at + 10 + 15 + 4)
            records.emplace_back(name, stamp);
    }
    return records;
}

// The record made during the visit, named after this printer (model letters
// and the IBFM's first six digits).
QString RecordOf(const BookVisit& v, std::map<QString, std::vector<std::pair<QString, QDateTime>>>& known)
{
    // The journal's folder by its path's text: the listing made the paths absolute.
    const QString dir = v.path.left(v.path.lastIndexOf(QLatin1Char('/')));
    const QString digits = v.facts ? v.facts->ibfm.mid(2, 6) : QString();
    const QDateTime end = (v.newest.isValid() ? v.newest : v.start).addSecs(RecordSlackSecs);
    QString best;
    QDateTime bestStamp;
    const QDateTime from = v.start.addSecs(-60);
    for (const auto& [name, stamp] : RecordsOf(dir, known)) {
        if (stamp < from || stamp > end)
            continue;
        if (!digits.isEmpty() && name.mid(2, 6) != digits)
            continue;
        if (!bestStamp.isValid() || stamp > bestStamp) {
            best = dir + QLatin1Char('/') + name;
            bestStamp = stamp;
        }
    }
    return best;
}

// The visit's start: its name's stamp, else (a renamed copy, a clock that
// was ahead) its newest line.
void SetStart(BookVisit& v)
{
    const qsizetype slash = v.path.lastIndexOf(QLatin1Char('/'));
    v.start = JournalStart(v.path.mid(slash + 1), JournalTimes::AsWritten);
    if (!v.start.isValid() || (v.newest.isValid() && v.start > v.newest))
        v.start = v.newest;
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
    // dd.MM.yyyy. by hand: one per visit, and a format parser costs more than the rest of the visit.
    const QStringView text = QStringView(action.action).mid(InspectionAction.size()).trimmed();
    if (text.size() != 11 || text[2] != QLatin1Char('.') || text[5] != QLatin1Char('.') || text[10] != QLatin1Char('.'))
        return QDate();
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 3, 6}, widths[3] = {2, 2, 4};
    for (int k = 0; k < 3; ++k)
        for (int i = starts[k]; i < starts[k] + widths[k]; ++i) {
            if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
                return QDate();
            parts[k] = parts[k] * 10 + (text[i].unicode() - u'0');
        }
    return QDate(parts[2], parts[1], parts[0]);
}

ServiceBook ReadServiceBook(const QStringList& dirs, const QString& cachePath, JobProgress* progress)
{
    ServiceBook book;
    std::vector<Listed> listed;
    QSet<QString> roots;
    for (int i = 0; i < dirs.size(); ++i)
        if (!dirs[i].isEmpty())
            ListFolder(dirs[i], i > 0, listed, roots, book.problems);
    // A folder inside another one named too is listed twice: its journals count once.
    {
        QSet<QString> keys;
        std::vector<Listed> once;
        once.reserve(listed.size());
        for (Listed& l : listed)
            if (!keys.contains(l.key)) {
                keys.insert(l.key);
                once.push_back(std::move(l));
            }
        listed = std::move(once);
    }
    TextPool pool;
    QHash<QString, JournalEntry> cache = LoadCache(cachePath, pool);
    std::vector<JournalEntry> entries;
    entries.reserve(listed.size());
    bool changed = static_cast<std::size_t>(cache.size()) != listed.size();
    const int total = static_cast<int>(listed.size());
    for (int i = 0; i < total; ++i) {
        if (progress && !progress->Step(i, total, "Dnevnik")) {
            book.stopped = true;
            break;
        }
        const Listed& l = listed[i];
        // Path, size and time written decide: an unchanged journal is not read again.
        const qint64 mtime = StampOf(l.path);
        const auto hit = cache.find(l.path);
        if (hit != cache.end() && hit->size == l.size && hit->mtime == mtime) {
            entries.push_back(std::move(*hit));
            continue;
        }
        changed = true;
        JournalEntry e;
        QString error;
        if (ReadJournal(l, pool, e, error)) {
            e.mtime = mtime;
            entries.push_back(std::move(e));
        } else {
            book.problems.push_back({l.path, error});
        }
    }
    cache.clear();
    // A stopped reading leaves the cache as it was: the next one finishes it.
    if (changed && !book.stopped)
        SaveCache(cachePath, entries);

    std::map<QString, std::vector<std::pair<QString, QDateTime>>> records;
    QSet<QByteArray> seen;
    std::map<QString, BookPrinter> printers;
    for (JournalEntry& e : entries) {
        BookVisit& v = e.visit;
        // A copy of a journal in another folder (same name and content) is the same visit.
        const qsizetype slash = v.path.lastIndexOf(QLatin1Char('/'));
        const QByteArray key = QStringView(v.path).mid(slash + 1).toUtf8() + '\0' + QByteArray::number(e.size) + e.hash;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        SetStart(v);
        v.pdf = RecordOf(v, records);
        if (!v.facts || v.facts->ibfm.isEmpty()) {
            book.unidentified.push_back(std::move(v));
            continue;
        }
        BookPrinter& p = printers[v.facts->ibfm];
        p.ibfm = v.facts->ibfm;
        p.visits.push_back(std::move(v));
    }
    entries.clear();
    entries.shrink_to_fit();
    std::sort(book.unidentified.begin(), book.unidentified.end(), Earlier);
    book.printers.reserve(printers.size());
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
