/*
 * Reads, checks and writes shop profiles: a JSON object with optional header, taxes, logo and
 * articles sections, or a CSV list that fills only the articles. LoadProfile checks the file is a
 * regular file under the size cap, reads it once and hands the bytes to ParseProfileJson or
 * ParseArticleCsv by the name's ending. Both parsers stop at the first bad value and report it as
 * "where: reason", with a JSON key path or a CSV line number. Articles from either source go
 * through the same MakeArticle checks and NoRepeats. SaveProfile serializes with ProfileJson and
 * first parses that text back through ValueProblem, writing only what parses.
 */
#include "ShopProfile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QImage>
#include <map>
#include <utility>

#include "ArticleData.h"
#include "Codepage.h"
#include "FPModels.h"
#include "HeaderText.h"
#include "LogoPicture.h"
#include "PrinterValues.h"
#include "TextFiles.h"

namespace Profile {

namespace {

int LineOfOffset(const QByteArray& text, qsizetype offset)
{
    int line = 1;
    for (qsizetype i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n')
            ++line;
    return line;
}

// A text value as the file holds it; a number is taken as written.
std::optional<QString> TextOf(const QJsonValue& v)
{
    if (v.isString())
        return v.toString();
    // A number is written back with up to 15 significant digits, so 20 becomes "20" and 8.5
    // becomes "8.5"; this lets rates, prices and PLUs be given unquoted.
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    return std::nullopt;
}

// Always returns false, so a parser can set the message and report failure in a single return.
bool Fail(QString& error, const QString& where, const QString& reason)
{
    error = where + QStringLiteral(": ") + reason;
    return false;
}


bool ParseHeader(const QJsonValue& v, HeaderLines& out, QString& error)
{
    // Exactly HeaderLineCount entries; a missing, non-array or shorter value is refused before any
    // line is read.
    if (!v.isArray() || v.toArray().size() != SettingsData::HeaderLineCount)
        return Fail(error, QStringLiteral("header"), QStringLiteral("mora biti niz od 10 linija"));
    const QJsonArray lines = v.toArray();
    for (int i = 0; i < SettingsData::HeaderLineCount; ++i) {
        const QString key = QStringLiteral("header[%1]").arg(i);
        const QJsonObject o = lines[i].toObject();
        const std::optional<QString> text = TextOf(o.value(QStringLiteral("text")));
        // The isString check makes the text a JSON string only, although TextOf alone would also
        // take a number.
        if (!lines[i].isObject() || !text || !o.value(QStringLiteral("text")).isString())
            return Fail(error, key + QStringLiteral(".text"), QStringLiteral("nedostaje tekst linije"));
        // codePage may be left out; a missing or non-integer value reads as 1250.
        const int codePage = o.value(QStringLiteral("codePage")).toInt(1250);
        if (codePage != 1250 && codePage != 1251)
            return Fail(error, key + QStringLiteral(".codePage"),
                        QStringLiteral("kodna strana mora biti 1250 ili 1251"));
        if (const QString problem = HeaderText::Problem(*text, codePage); !problem.isEmpty())
            return Fail(error, key + QStringLiteral(".text"), problem);
        // out is filled line by line, so on a failure it may hold earlier lines; ParseProfileJson
        // keeps it only when every line passes.
        out[i] = {*text, codePage};
    }
    return true;
}

bool ParseTaxes(const QJsonValue& v, Taxes& out, QString& error)
{
    const QJsonObject o = v.toObject();
    const QString mask = o.value(QStringLiteral("mask")).toString();
    // mask is read before this check; for a non-object both o and mask are empty, and this check
    // returns before mask is used.
    if (!v.isObject())
        return Fail(error, QStringLiteral("taxes"), QStringLiteral("mora biti objekat sa \"mask\" i \"rates\""));
    // As UTF-8: a letter outside ASCII is never taken for a digit.
    if (const std::string problem = PrinterValue::TaxMaskProblem(mask.toStdString()); !problem.empty())
        return Fail(error, QStringLiteral("taxes.mask"), QString::fromStdString(problem));
    const QJsonArray rates = o.value(QStringLiteral("rates")).toArray();
    // Each rate may be a string or a number and must pass TaxRateProblem; a bad one is named by
    // index and group letter, as in "taxes.rates[2] (Д)".
    if (rates.size() != SettingsData::TaxGroupCount)
        return Fail(error, QStringLiteral("taxes.rates"), QStringLiteral("mora biti niz od 9 stopa"));
    // The mask is stored only after it and the rate count pass; rates follow one by one.
    out.mask = mask.toStdString();
    for (int i = 0; i < SettingsData::TaxGroupCount; ++i) {
        const QString key = QStringLiteral("taxes.rates[%1] (%2)").arg(i).arg(SettingsData::TaxLetter(i));
        const std::optional<QString> rate = TextOf(rates[i]);
        if (!rate)
            return Fail(error, key, QStringLiteral("stopa nije tekst ni broj"));
        if (const std::string problem = PrinterValue::TaxRateProblem(rate->toStdString()); !problem.empty())
            return Fail(error, key, QStringLiteral("stopa ") + QString::fromStdString(problem));
        out.rates[i] = rate->toStdString();
    }
    return true;
}

bool ParseLogo(const QJsonValue& v, const QString& dir, Logo& out, QString& error)
{
    const QJsonObject o = v.toObject();
    // Exactly one of "file" and "rows": both present and both missing give equal contains()
    // results and are refused alike.
    if (o.contains(QStringLiteral("file")) == o.contains(QStringLiteral("rows")))
        return Fail(error, QStringLiteral("logo"), QStringLiteral("mora imati ili \"file\" ili \"rows\""));
    if (o.contains(QStringLiteral("file"))) {
        out.file = o.value(QStringLiteral("file")).toString();
        if (out.file.isEmpty())
            return Fail(error, QStringLiteral("logo.file"), QStringLiteral("naziv fajla je prazan"));
        // A relative name is taken from the profile's folder in dir, not the working directory; an
        // absolute name is used as it is.
        const QString path = QDir(dir).absoluteFilePath(out.file);
        QString reason;
        const QImage picture = ReadLogoPicture(path, reason);
        if (picture.isNull())
            return Fail(error, QStringLiteral("logo.file"),
                        QStringLiteral("\"%1\" nije slika koja moze da se ucita (%2)")
                            .arg(QDir::toNativeSeparators(path), reason));
        // The picture becomes row texts, the same form a "rows" logo is stored in, so later steps
        // see one kind of logo.
        out.rows = LogoRowTexts(LogoDotsOf(picture));
        return true;
    }
    const QJsonArray rows = o.value(QStringLiteral("rows")).toArray();
    if (rows.size() != LogoHeight)
        return Fail(error, QStringLiteral("logo.rows"), QStringLiteral("mora biti niz od %1 redova").arg(LogoHeight));
    // Each row needs LogoWidth / 4 upper-case hex digits, one digit per four dots; lower-case
    // digits are refused. A width of 8 dots, say, would need 2 digits.
    const QRegularExpression hex(QStringLiteral("^[0-9A-F]{%1}$").arg(LogoWidth / 4));
    for (int r = 0; r < LogoHeight; ++r) {
        const QString row = rows[r].toString();
        const QString prefix = QString::number(r) + QLatin1Char(',');
        // The prefix must be the row's own index, so rows given out of order are refused.
        if (!row.startsWith(prefix) || !hex.match(row.mid(prefix.size())).hasMatch())
            return Fail(
                error, QStringLiteral("logo.rows[%1]").arg(r),
                QStringLiteral("red mora biti \"%1\" i %2 heksadecimalnih cifara").arg(prefix).arg(LogoWidth / 4));
        out.rows.push_back(row.toStdString());
    }
    return true;
}

// One article's values as typed; where names it for a message.
bool MakeArticle(const QString& where, const QString& pluText, const QString& name, const QString& price,
                 const QString& tax, int fpType, Article& out, QString& error)
{
    bool isNumber = false;
    // Spaces around the PLU are allowed; PluProblem bounds it by the model's article count.
    const int plu = pluText.trimmed().toInt(&isNumber);
    const int count = FPModelOf(fpType).articleCount;
    if (!isNumber)
        return Fail(error, where, QStringLiteral("PLU \"%1\" nije broj").arg(pluText));
    if (const std::string problem = PrinterValue::PluProblem(plu, count); !problem.empty())
        return Fail(error, where, QString::fromStdString(problem));
    out.plu = plu;
    // The name goes to the ANSI code page and back; a letter that does not come back unchanged is
    // refused rather than replaced.
    out.name = ToAnsi(name);
    if (FromAnsi(out.name) != name)
        return Fail(error, where, QStringLiteral("naziv sadrzi slova kojih nema u kodnoj strani 1250"));
    if (const std::string problem = PrinterValue::ArticleNameProblem(out.name); !problem.empty())
        return Fail(error, where, QString::fromStdString(problem));
    std::string reason;
    // The price format is left to ArticleData::Price, whose reason follows the quoted price in the
    // message.
    if (!ArticleData::Price(price.trimmed().toStdString(), out.price, reason))
        return Fail(error, where, QStringLiteral("cena \"%1\": ").arg(price) + QString::fromStdString(reason));
    // The letter may be Cyrillic or Latin, in either case, and is stored as the group index.
    out.group = SettingsData::TaxGroupOfLetter(tax);
    if (out.group < 0)
        return Fail(error, where,
                    QStringLiteral("poreska grupa \"%1\" nije nijedno od slova А Г Д Ђ Е Ж И Ј К").arg(tax));
    return true;
}

// The first line (or key) of every PLU, so a repeated one names both.
bool NoRepeats(const std::vector<Article>& articles, const std::vector<QString>& where, QString& error)
{
    // Maps each PLU to the index of its first occurrence; a later repeat fails naming both places,
    // as in "red 7: PLU 12 se ponavlja (vec u: red 3)".
    std::map<int, std::size_t> seen;
    for (std::size_t i = 0; i < articles.size(); ++i) {
        const auto [it, fresh] = seen.emplace(articles[i].plu, i);
        if (!fresh)
            return Fail(error, where[i],
                        QStringLiteral("PLU %1 se ponavlja (vec u: %2)").arg(articles[i].plu).arg(where[it->second]));
    }
    return true;
}

bool ParseArticles(const QJsonValue& v, int fpType, std::vector<Article>& out, QString& error)
{
    if (!v.isArray())
        return Fail(error, QStringLiteral("articles"), QStringLiteral("mora biti niz artikala"));
    const QJsonArray list = v.toArray();
    std::vector<QString> where;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString key = QStringLiteral("articles[%1]").arg(i);
        const QJsonObject o = list[i].toObject();
        const std::optional<QString> plu = TextOf(o.value(QStringLiteral("plu")));
        const std::optional<QString> price = TextOf(o.value(QStringLiteral("price")));
        // A non-object gives an empty object and fails here too; plu and price may be numbers,
        // while name and tax must be strings.
        if (!list[i].isObject() || !plu || !price || !o.value(QStringLiteral("name")).isString() ||
            !o.value(QStringLiteral("tax")).isString())
            return Fail(error, key, QStringLiteral("artikal mora imati \"plu\", \"name\", \"price\" i \"tax\""));
        Article a;
        if (!MakeArticle(key, *plu, o.value(QStringLiteral("name")).toString(), *price,
                         o.value(QStringLiteral("tax")).toString(), fpType, a, error))
            return false;
        // Articles go straight into out, so a failure part way leaves earlier ones there;
        // ParseProfileJson drops its working profile in that case.
        out.push_back(a);
        where.push_back(key);
    }
    // Repeats are checked only after every article parses, so a bad value later in the list is
    // reported before a repeated PLU.
    return NoRepeats(out, where, error);
}

// Fields of one CSV line separated by ';'; a field in double quotes may
// hold ';' and doubled quotes, as spreadsheets write them.
QStringList CsvFields(const QString& line)
{
    QStringList fields;
    QString current;
    bool quoted = false;
    // A quote opens a quoted field only when the field so far is blank, so 5"x stays as written;
    // inside quotes, a doubled quote is one quote and a lone quote closes. For example
    // 1;"a;b";"say ""hi""" gives 1, a;b and say "hi".
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                current += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('"') && current.trimmed().isEmpty()) {
            current.clear();
            quoted = true;
        } else if (c == QLatin1Char(';')) {
            fields << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last field is always added, even when empty, so "1;a;;" gives four fields, the last two
    // empty.
    fields << current;
    return fields;
}

// The first line is the header only when its fields are the header's
// names; anything else is an article, checked as every other one.
bool IsCsvHeader(const QStringList& fields)
{
    static const QStringList names = {QStringLiteral("plu"), QStringLiteral("naziv"), QStringLiteral("cena"),
                                      QStringLiteral("poreskagrupa")};
    if (fields.size() != names.size())
        return false;
    for (qsizetype i = 0; i < names.size(); ++i) {
        QString f = fields[i];
        // Whitespace is removed and case ignored, so "PLU; Naziv ;Cena;Poreska grupa" counts as
        // the header.
        f.remove(QRegularExpression(QStringLiteral("\\s")));
        if (f.compare(names[i], Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

// Whether the bytes hold one well-formed UTF-8 sequence of two or more
// bytes: then the file was written as UTF-8, whatever else it holds.
bool HasUtf8Sequence(const QByteArray& bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    // cont checks that byte i exists and lies in [lo, hi], by default the continuation range 80 to
    // BF.
    auto cont = [&](qsizetype i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        return i < n && b[i] >= lo && b[i] <= hi;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = b[i];
        // Leads C2 to DF take one continuation; for E0 and ED the second byte's range is narrowed
        // to rule out overlong and surrogate forms, and for F0 and F4 to stay within the Unicode
        // range.
        if (c >= 0xC2 && c <= 0xDF && cont(i + 1))
            return true;
        if (c >= 0xE0 && c <= 0xEF &&
            cont(i + 1, c == 0xE0 ? 0xA0 : 0x80, c == 0xED ? 0x9F : 0xBF) && cont(i + 2))
            return true;
        if (c >= 0xF0 && c <= 0xF4 &&
            cont(i + 1, c == 0xF0 ? 0x90 : 0x80, c == 0xF4 ? 0x8F : 0xBF) && cont(i + 2) && cont(i + 3))
            return true;
    }
    return false;
}

// The number (from 1) of the first line that is not UTF-8, counted as the
// articles' lines are (CR LF, LF or CR ends a line).
int FirstNonUtf8Line(QByteArray bytes)
{
    // Line ends are turned into '\n' as ParseArticleCsv does after decoding, so the number matches
    // the "red N" the article loop would report.
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A fresh decoder for each line, so an error in one line is not carried into the next.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded = utf8(lines[i]);
        if (utf8.hasError())
            return static_cast<int>(i + 1);
    }
    return 1;
}

QString QuoteCsvName(const QString& fileName)
{
    // Used for every file name in messages, JSON or CSV: the absolute path with the platform's
    // separators.
    return QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
}

}  // namespace

bool ParseProfileJson(const QByteArray& json, const QString& dir, int fpType, ShopProfile& out, QString& error)
{
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    // A syntax error is placed by line, from the parser's byte offset.
    if (parse.error != QJsonParseError::NoError)
        return Fail(error, QStringLiteral("red %1").arg(LineOfOffset(json, parse.offset)),
                    QStringLiteral("JSON nije ispravan (%1)").arg(parse.errorString()));
    if (!doc.isObject())
        return Fail(error, QStringLiteral("red 1"), QStringLiteral("profil mora biti JSON objekat"));
    const QJsonObject root = doc.object();
    const QJsonValue format = root.value(QStringLiteral("format"));
    // The format must be a number equal to FormatVersion; a missing version and a different one
    // get separate messages.
    if (!format.isDouble() || format.toDouble() != FormatVersion)
        return Fail(error, QStringLiteral("format"),
                    format.isUndefined()
                        ? QStringLiteral("verzija formata nedostaje")
                        : QStringLiteral("verzija formata nije podrzana (ovaj program cita %1)").arg(FormatVersion));
    static const QStringList known = {QStringLiteral("format"), QStringLiteral("header"), QStringLiteral("taxes"),
                                      QStringLiteral("logo"), QStringLiteral("articles")};
    // Any key outside the known five is refused, so a misspelled section fails instead of being
    // skipped.
    for (const QString& key : root.keys())
        if (!known.contains(key))
            return Fail(error, key, QStringLiteral("nepoznat kljuc"));
    // Parsing fills the local p, moved into out only at the end, so out is unchanged on any
    // failure.
    ShopProfile p;
    if (root.contains(QStringLiteral("header"))) {
        HeaderLines lines;
        if (!ParseHeader(root.value(QStringLiteral("header")), lines, error))
            return false;
        p.header = lines;
    }
    if (root.contains(QStringLiteral("taxes"))) {
        Taxes taxes;
        if (!ParseTaxes(root.value(QStringLiteral("taxes")), taxes, error))
            return false;
        p.taxes = taxes;
    }
    if (root.contains(QStringLiteral("logo"))) {
        Logo logo;
        if (!ParseLogo(root.value(QStringLiteral("logo")), dir, logo, error))
            return false;
        p.logo = logo;
    }
    // A section missing from the file stays empty: header, taxes and logo unset, articles an empty
    // list.
    if (root.contains(QStringLiteral("articles")) &&
        !ParseArticles(root.value(QStringLiteral("articles")), fpType, p.articles, error))
        return false;
    out = std::move(p);
    return true;
}

bool ParseArticleCsv(const QByteArray& csv, int fpType, std::vector<Article>& out, QString& error)
{
    QByteArray bytes = csv;
    // A UTF-8 byte order mark is dropped first so it does not stick to the first PLU.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // A spreadsheet saves UTF-8 or the Windows code page; bytes that are not
    // UTF-8 can only be the latter.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // A file that decodes without error is taken as UTF-8; otherwise it is read through FromAnsi.
    if (utf8.hasError()) {
        // Both at once (a list pasted together from two sources): either
        // reading garbles some names, so the file is refused.
        if (HasUtf8Sequence(bytes))
            return Fail(error, QStringLiteral("red %1").arg(FirstNonUtf8Line(bytes)),
                        QStringLiteral("red nije ispravan UTF-8, a drugi redovi fajla jesu (fajl mesa UTF-8 i "
                                       "kodnu stranu 1250); sacuvajte ceo fajl kao UTF-8"));
        // Reached only when the bytes hold no well-formed multi-byte UTF-8 sequence, such as a
        // file whose only non-ASCII bytes are single code-page letters.
        text = FromAnsi(bytes.toStdString());
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    std::vector<Article> articles;
    std::vector<QString> where;
    bool first = true;
    // Blank lines are skipped but still counted, so "red N" is the line's number in the file, from
    // 1.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        const QString key = QStringLiteral("red %1").arg(i + 1);
        QStringList f = CsvFields(lines[i]);
        // Spreadsheets may end a line with empty cells.
        while (f.size() > 4 && f.last().trimmed().isEmpty())
            f.removeLast();
        // std::exchange makes only the first non-blank line a header candidate; a later line that
        // looks like the header is parsed as an article and fails.
        if (std::exchange(first, false) && IsCsvHeader(f))
            continue;  // "PLU;naziv;cena;poreska grupa"
        if (f.size() != 4)
            return Fail(
                error, key,
                QStringLiteral("red mora imati 4 polja (PLU;naziv;cena;poreska grupa), a ima %1").arg(f.size()));
        Article a;
        // Only the name is trimmed here; PLU, price and tax are trimmed inside MakeArticle and
        // TaxGroupOfLetter.
        if (!MakeArticle(key, f[0], f[1].trimmed(), f[2], f[3], fpType, a, error))
            return false;
        articles.push_back(a);
        where.push_back(key);
    }
    if (!NoRepeats(articles, where, error))
        return false;
    // out gets the articles only when every line and the repeat check pass.
    out = std::move(articles);
    return true;
}

bool LoadProfile(const QString& fileName, int fpType, ShopProfile& out, QString& error)
{
    const QString path = QuoteCsvName(fileName);
    auto unreadable = [&](const QString& reason) {
        error = QStringLiteral("Profil \"%1\" ne moze da se procita (%2)").arg(path, reason);
        return false;
    };
    // A device or a pipe is never a profile: /dev/zero would be read until
    // memory runs out, and a FIFO with no writer would wait forever.
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile())
        return unreadable(info.isDir() ? QStringLiteral("to je direktorijum")
                                       : QStringLiteral("nije obican fajl, nego uredjaj, cev ili soket"));
    const QString tooLarge = QStringLiteral("fajl je veci od %1 MB; profil nikad nije toliki")
                                 .arg(MaxProfileBytes / (1024 * 1024));
    // The size from the directory entry is checked before opening; a name that does not exist
    // reports size 0 and fails at open instead.
    if (info.size() > MaxProfileBytes)
        return unreadable(tooLarge);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(file.errorString());
    // The file may have grown, or been swapped, since it was looked at.
    if (file.isSequential())
        return unreadable(QStringLiteral("nije obican fajl, nego uredjaj, cev ili soket"));
    // Reading one byte past the cap tells a file that grew beyond it from one exactly at it.
    const QByteArray bytes = file.read(MaxProfileBytes + 1);
    if (bytes.size() > MaxProfileBytes)
        return unreadable(tooLarge);
    if (file.error() != QFileDevice::NoError)
        return unreadable(file.errorString());
    QString reason;
    bool ok = false;
    ShopProfile p;
    // Only the name's ending chooses the parser: ".csv" in any case loads articles only, and
    // anything else is read as JSON with logo files taken from the file's folder.
    if (fileName.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        ok = ParseArticleCsv(bytes, fpType, p.articles, reason);
    else
        ok = ParseProfileJson(bytes, QFileInfo(fileName).absolutePath(), fpType, p, reason);
    if (!ok) {
        error = QStringLiteral("Profil \"%1\" nije prihvacen, nista nije poslato u FP:\n%2").arg(path, reason);
        return false;
    }
    out = std::move(p);
    return true;
}

QString ValueProblem(const ShopProfile& profile)
{
    // Read back as apply reads it, through the same checks; the model with
    // the most articles, as a profile is for any printer of a shop.
    int widest = 0;
    // Keeps the first model with the largest article count, so PLUs are checked against the widest
    // range any model allows.
    for (int t = 0; t < FPModelCount; ++t)
        if (FPModelOf(t).articleCount > FPModelOf(widest).articleCount)
            widest = t;
    ShopProfile back;
    QString problem;
    // An empty folder is enough here because ProfileJson never writes a logo "file".
    return ParseProfileJson(ProfileJson(profile), QString(), widest, back, problem) ? QString() : problem;
}

QByteArray ProfileJson(const ShopProfile& profile)
{
    QJsonObject root;
    // Only the header, taxes and logo sections that are set are written, but "articles" is always
    // written, as [] when empty.
    root.insert(QStringLiteral("format"), FormatVersion);
    if (profile.header) {
        QJsonArray lines;
        for (const HeaderLine& line : *profile.header)
            lines.append(QJsonObject{{QStringLiteral("text"), line.text}, {QStringLiteral("codePage"), line.codePage}});
        root.insert(QStringLiteral("header"), lines);
    }
    if (profile.taxes) {
        QJsonArray rates;
        for (const AnsiString& rate : profile.taxes->rates)
            rates.append(QString::fromStdString(rate));
        root.insert(QStringLiteral("taxes"),
                    QJsonObject{{QStringLiteral("mask"), QString::fromStdString(profile.taxes->mask)},
                                {QStringLiteral("rates"), rates}});
    }
    if (profile.logo) {
        QJsonArray rows;
        for (const std::string& row : profile.logo->rows)
            rows.append(QString::fromStdString(row));
        // The logo is always written as rows, so a profile whose logo came from a picture file
        // saves the picture's rows, not the file name.
        root.insert(QStringLiteral("logo"), QJsonObject{{QStringLiteral("rows"), rows}});
    }
    QJsonArray articles;
    for (const Article& a : profile.articles)
        articles.append(QJsonObject{{QStringLiteral("plu"), a.plu},
                                    {QStringLiteral("name"), FromAnsi(a.name)},
                                    {QStringLiteral("price"), QString::fromStdString(a.price)},
                                    {QStringLiteral("tax"), SettingsData::TaxLetter(a.group)}});
    root.insert(QStringLiteral("articles"), articles);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QString SaveProfile(const QString& fileName, const ShopProfile& profile)
{
    // A file the tool saves is one it reads back: a value the printer holds
    // that a profile cannot hold is named, and nothing is written.
    if (const QString problem = ValueProblem(profile); !problem.isEmpty())
        return QStringLiteral("Profil \"%1\" nije sacuvan: FP sadrzi vrednost koju profil ne moze da primi, "
                              "ispravite je u FP:\n%2")
            .arg(QuoteCsvName(fileName), problem);
    // Through the tool's one file writer: a full disk or a crash keeps the
    // old file, and a link in the file's place is never written through.
    return WriteTextFile(QFileInfo(fileName).absoluteFilePath(), SplitTextLines(ProfileJson(profile)));
}

}  // namespace Profile
