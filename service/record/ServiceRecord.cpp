#include "ServiceRecord.h"

#include "ServiceBook.h"

#include <QBuffer>
#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QCoreApplication>
#include <QPdfWriter>
#include <QTextLayout>

#include "ArticleData.h"
#include "Clock.h"
#include "Codepage.h"
#include "FPModels.h"
#include "ModelFilePrefix.h"
#include "Settings.h"
#include "TextFiles.h"
#include "TivaloVersion.h"

namespace {

// The record is written in DejaVu Sans: it has every Serbian letter (and
// the Cyrillic tax group letters), and the PDF embeds it, so the reader's
// fonts do not matter. On Windows the font travels with the program (its
// fonts folder); on Linux it comes from the system, loaded from the file when
// fontconfig does not list it.
QString RecordFontFamily()
{
    static const QString family = [] {
        const QString wanted = QStringLiteral("DejaVu Sans");
#ifdef Q_OS_WIN
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/fonts/");
#else
        if (QFontDatabase::families().contains(wanted))
            return wanted;
        const QString dir = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
#endif
        QString found;
        for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
            const int id = QFontDatabase::addApplicationFont(dir + QLatin1String(file));
            if (id >= 0 && found.isEmpty())
                found = QFontDatabase::applicationFontFamilies(id).value(0);
        }
        return found.isEmpty() ? wanted : found;
    }();
    return family;
}

QString Unread(const QString& value)
{
    return value.isEmpty() ? QStringLiteral("nije pročitano") : value;
}

QString DateTimeText(const QDateTime& t)
{
    return t.toString(QStringLiteral("dd.MM.yyyy. HH:mm"));
}

QString TaxText(const PrinterFacts& f)
{
    if (f.taxRates.isEmpty() && f.taxGroups.isEmpty())
        return QString();
    // With the mask unread no group is known to be in use: the rates read
    // are shown as rates only.
    const bool maskRead = !f.taxGroups.isEmpty();
    QStringList groups;
    for (int i = 0; i < 9; ++i) {
        // A group the mask leaves out is not in use.
        if (maskRead && (f.taxGroups.size() <= i || f.taxGroups[i] != QLatin1Char('1')))
            continue;
        if (!maskRead && f.taxRates.value(i).trimmed().isEmpty())
            continue;
        const QString rate = f.taxRates.value(i).trimmed();
        // The group's letter is its tax byte in code page 1251.
        groups << FromCp1251(AnsiString(1, static_cast<char>(ArticleData::TaxByte(i)))) + QStringLiteral(": ") +
                      (rate.isEmpty() ? QStringLiteral("?") : rate + QLatin1Char('%'));
    }
    if (!maskRead)
        return groups.isEmpty() ? Unread(QString())
                                : QStringLiteral("uključene grupe: %1; stope: %2")
                                      .arg(Unread(QString()), groups.join(QStringLiteral(",  ")));
    return groups.isEmpty() ? QStringLiteral("nijedna grupa nije uključena") : groups.join(QStringLiteral(",  "));
}

// A page-by-page writer of blocks of text, top to bottom, in device units.
class Layout {
public:
    Layout(QPagedPaintDevice& device, QPainter& painter, const ServiceRecordData& d)
        : device_(device), p_(painter), d_(d)
    {
        dpi_ = device.logicalDpiY();
        const QRectF page(0, 0, device.width(), device.height());
        area_ = page.adjusted(Mm(18), Mm(14), -Mm(18), -Mm(18));
        y_ = area_.top();
    }

    double Mm(double mm) const { return mm * dpi_ / 25.4; }
    double Width() const { return area_.width(); }
    double Left() const { return area_.left(); }
    double Y() const { return y_; }
    void Skip(double mm) { y_ += Mm(mm); }

    QFont Font(double points, bool bold = false) const
    {
        QFont f(RecordFontFamily());
        f.setPointSizeF(points);
        f.setBold(bold);
        // No "fi" ligature: the text copied or searched in the PDF is the letters.
        f.setStyleStrategy(QFont::PreferNoShaping);
        return f;
    }

    // The text wrapped to width, one entry per printed line (a word longer
    // than the width is broken where it must).
    QStringList Lines(const QString& text, const QFont& font, double width) const
    {
        QStringList out;
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
            QTextLayout layout(paragraph, font, &device_);
            layout.setTextOption(option);
            layout.beginLayout();
            const qsizetype before = out.size();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                out << paragraph.mid(line.textStart(), line.textLength()).trimmed();
            }
            layout.endLayout();
            if (out.size() == before)
                out << QString();
        }
        return out;
    }

    double LineHeight(const QFont& font) const { return QFontMetricsF(font, &device_).lineSpacing(); }

    // Height of text wrapped to width.
    double Height(const QString& text, const QFont& font, double width) const
    {
        return Lines(text, font, width).size() * LineHeight(font);
    }

    // A new page when h does not fit any more.
    void Need(double h)
    {
        if (y_ + h <= area_.bottom())
            return;
        Footer();
        device_.newPage();
        ++page_;
        y_ = area_.top();
    }

    // Side-by-side texts, each wrapped in its column. A block that fits on a
    // page is never split; a longer one goes on line by line over as many
    // pages as it needs, so nothing is cut off.
    struct Cell {
        QString text;
        QFont font;
        double left;
        double width;
        QColor colour = Qt::black;
    };
    void Block(const std::vector<Cell>& cells, double below = 0)
    {
        std::vector<QStringList> lines;
        double line = 0;
        int count = 0;
        for (const Cell& c : cells) {
            lines.push_back(Lines(c.text, c.font, c.width));
            line = std::max(line, LineHeight(c.font));
            count = std::max(count, static_cast<int>(lines.back().size()));
        }
        if (count * line + below <= area_.height())
            Need(count * line + below);
        for (int i = 0; i < count; ++i) {
            Need(line);
            for (std::size_t k = 0; k < cells.size(); ++k) {
                if (i >= lines[k].size())
                    continue;
                p_.setFont(cells[k].font);
                p_.setPen(cells[k].colour);
                p_.drawText(QRectF(cells[k].left, y_, cells[k].width, line), Qt::AlignLeft | Qt::AlignTop,
                            lines[k][i]);
            }
            y_ += line;
        }
    }

    void Paragraph(const QString& text, const QFont& font, const QColor& colour = Qt::black)
    {
        Block({{text, font, Left(), Width(), colour}});
    }

    void Heading(const QString& text)
    {
        const QFont font = Font(11.5, true);
        const double h = Height(text, font, Width()) + Mm(1.5);
        Need(h + Mm(12));  // never alone at the foot of a page
        Skip(2.5);
        Block({{text, font, Left(), Width(), QColor(98, 0, 98)}});
        y_ += Mm(1.5 - 1.2);
        Rule(QColor(98, 0, 98));
        Skip(1.5);
    }

    void Rule(const QColor& colour = QColor(160, 160, 160))
    {
        p_.setPen(QPen(colour, Mm(0.25)));
        p_.drawLine(QPointF(Left(), y_), QPointF(area_.right(), y_));
    }

    double CellPad() const { return Mm(1.2); }

    // The share of the width a cell of Row needs to hold each of texts on
    // one line, as bold is the wider.
    double ShareFor(const QStringList& texts) const
    {
        const QFontMetricsF metrics(Font(9.5, true), &device_);
        double widest = 0;
        for (const QString& t : texts)
            widest = std::max(widest, metrics.horizontalAdvance(t));
        return (widest + 2 * CellPad() + Mm(0.5)) / Width();
    }

    // One row of cells: (text, share of the width) each, wrapped; bold for a header.
    void Row(const std::vector<std::pair<QString, double>>& cells, bool bold, bool shaded = false)
    {
        const QFont font = Font(9.5, bold);
        const double pad = CellPad();
        std::vector<Cell> block;
        double x = Left();
        double h = 0;
        for (const auto& [text, share] : cells) {
            block.push_back({text, font, x + pad, share * Width() - 2 * pad});
            h = std::max(h, Height(text, font, share * Width() - 2 * pad));
            x += share * Width();
        }
        h += 2 * pad;
        if (h <= area_.height())
            Need(h);
        if (shaded)
            p_.fillRect(QRectF(Left(), y_, Width(), h), QColor(240, 230, 243));
        y_ += pad;
        Block(block, pad);
        y_ += pad;
        Rule(QColor(200, 200, 200));
    }

    // Label and value side by side.
    void Pair(const QString& label, const QString& value)
    {
        const double labelWidth = Mm(54);
        Block({{label, Font(10, true), Left(), labelWidth, QColor(70, 70, 70)},
               {value, Font(10), Left() + labelWidth, Width() - labelWidth}},
              Mm(1));
        y_ += Mm(1);
    }

    void Signatures()
    {
        const double h = Mm(30);
        Need(h);
        // At the foot of the last page when there is room.
        y_ = std::max(y_ + Mm(8), area_.bottom() - h);
        const double half = (Width() - Mm(20)) / 2;
        const QFont font = Font(10);
        const std::pair<QString, QString> who[2] = {{QStringLiteral("Serviser"), d_.technician},
                                                    {QStringLiteral("Za radnju (korisnik)"), QString()}};
        for (int i = 0; i < 2; ++i) {
            const double x = Left() + i * (half + Mm(20));
            p_.setPen(QPen(Qt::black, Mm(0.25)));
            p_.drawLine(QPointF(x, y_ + Mm(16)), QPointF(x + half, y_ + Mm(16)));
            p_.setFont(font);
            p_.drawText(QRectF(x, y_ + Mm(17), half, Mm(6)), Qt::AlignHCenter | Qt::AlignTop, who[i].first);
            if (!who[i].second.isEmpty()) {
                p_.setFont(Font(9));
                p_.setPen(QColor(90, 90, 90));
                // One line under the signature; the whole name is in "Serviser" above.
                const QString name = QFontMetricsF(p_.font(), &device_).elidedText(who[i].second, Qt::ElideRight, half);
                p_.drawText(QRectF(x, y_ + Mm(22), half, Mm(6)), Qt::AlignHCenter | Qt::AlignTop, name);
            }
        }
        p_.setFont(Font(9));
        p_.setPen(QColor(90, 90, 90));
        p_.drawText(QRectF(Left(), y_ + Mm(9), Width(), Mm(6)), Qt::AlignHCenter | Qt::AlignTop,
                    QStringLiteral("M.P."));
        y_ += h;
    }

    void Footer()
    {
        const QFont font = Font(7.5);
        p_.setFont(font);
        p_.setPen(QColor(110, 110, 110));
        const QRectF line(Left(), area_.bottom() + Mm(6), Width(), Mm(5));
        const QString journal = d_.journalPath.isEmpty()
                                    ? QStringLiteral("nema dnevnika posete")
                                    : QStringLiteral("dnevnik posete: ") + QFileInfo(d_.journalPath).fileName();
        p_.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                    QStringLiteral("Tivalo %1 · %2").arg(QStringLiteral(TIVALO_VERSION), journal));
        p_.drawText(line, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("strana %1").arg(page_));
    }

private:
    QPagedPaintDevice& device_;
    QPainter& p_;
    const ServiceRecordData& d_;
    double dpi_ = 300;
    QRectF area_;
    double y_ = 0;
    int page_ = 1;
};

QString SourceText(const ServiceRecordData& d)
{
    switch (d.source) {
    case ServiceRecordData::Source::Fresh:
        return QStringLiteral("Podaci pročitani iz štampača pri izradi zapisnika (%1).")
            .arg(DateTimeText(d.facts.readAt));
    case ServiceRecordData::Source::LastIdentification:
        return QStringLiteral("Štampač nije dostupan pri izradi zapisnika: podaci iz poslednje identifikacije (%1).")
            .arg(DateTimeText(d.facts.readAt));
    case ServiceRecordData::Source::None: break;
    }
    return QStringLiteral(
        "Štampač nije dostupan pri izradi zapisnika, a identifikacija nije zapisana: "
        "podatke o štampaču upisati rukom.");
}

// A journal that names a printer (its IBFM) is of another one unless the
// printer read now has that same IBFM: an IBFM that could not be read
// matches nothing, so the last shop's work is never put on a printer that
// did not say who it is.
bool OfAnotherPrinter(const PrinterFacts& journal, const PrinterFacts& printer)
{
    return !journal.ibfm.isEmpty() && journal.ibfm != printer.ibfm;
}

// The journals read, newest first by the times inside them (a name can
// carry a clock that was ahead); those without a time that can be trusted
// last, in their names' order.
std::vector<VisitLog> JournalsNewestFirst()
{
    std::vector<VisitLog> logs;
    for (const QString& path : JournalPaths()) {
        VisitLog log;
        QString error;
        if (ReadVisitJournal(path, log, error))
            logs.push_back(std::move(log));
    }
    std::stable_sort(logs.begin(), logs.end(), [](const VisitLog& a, const VisitLog& b) {
        return a.newest.isValid() && (!b.newest.isValid() || a.newest > b.newest);
    });
    return logs;
}

}  // namespace

bool FindLastVisit(VisitLog& visit)
{
    std::optional<PrinterFacts> newerFacts;
    for (VisitLog& log : JournalsNewestFirst()) {
        if (log.actions.empty()) {
            // A later run that only identified the printer.
            if (log.facts && !newerFacts)
                newerFacts = log.facts;
            continue;
        }
        // A later identification of another printer (the next shop) does
        // not describe this visit's printer.
        if (newerFacts && (!log.facts || !OfAnotherPrinter(*log.facts, *newerFacts)))
            log.facts = newerFacts;
        visit = std::move(log);
        return true;
    }
    visit = VisitLog();
    visit.facts = newerFacts;
    return false;
}

ServiceRecordData GatherServiceRecord(CommandLayer* fp, int fpType, const QString& technician, const QString& firm,
                                      const QString& shop)
{
    ServiceRecordData d;
    d.technician = technician.trimmed();
    d.firm = firm.trimmed();
    d.shop = shop.trimmed();
    VisitLog visit;
    FindLastVisit(visit);
    d.actions = visit.actions;
    d.journalPath = visit.path;
    PrinterFacts fresh;
    if (fp && ReadPrinterFacts(*fp, fpType, fresh)) {
        d.facts = fresh;
        d.source = ServiceRecordData::Source::Fresh;
        AppJournal().RecordFacts(fresh);
        if (visit.facts && OfAnotherPrinter(*visit.facts, fresh)) {
            d.otherPrinter = visit.facts->ibfm;
            d.actions.clear();
        }
    } else if (visit.facts) {
        d.facts = *visit.facts;
        d.source = ServiceRecordData::Source::LastIdentification;
    } else {
        d.facts.model = QString::fromLatin1(FPModelOf(fpType).listText);
    }
    d.made = AppClock().Now();
    return d;
}

QString ServiceRecordFileName(int fpType, const ServiceRecordData& d)
{
    return FromAnsi(ModelFilePrefix(fpType, ToAnsi(d.facts.ibfm))) + QStringLiteral("_Zapisnik_") +
           d.made.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".pdf");
}

void PaintServiceRecord(QPagedPaintDevice& device, const ServiceRecordData& d)
{
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing);
    Layout l(device, painter, d);

    l.Paragraph(QStringLiteral("Zapisnik o servisu"), l.Font(20, true), QColor(98, 0, 98));
    l.Skip(1);
    l.Paragraph(QStringLiteral("fiskalnog štampača · izrađen %1 · Tivalo %2")
                    .arg(DateTimeText(d.made), QStringLiteral(TIVALO_VERSION)),
                l.Font(10), QColor(70, 70, 70));

    const QString blank = QStringLiteral("________________________________");
    l.Heading(QStringLiteral("Servis i korisnik"));
    l.Pair(QStringLiteral("Serviser"), d.technician.isEmpty() ? blank : d.technician);
    l.Pair(QStringLiteral("Servisna firma"), d.firm.isEmpty() ? blank : d.firm);
    l.Pair(QStringLiteral("Radnja (korisnik)"), d.shop.isEmpty() ? blank : d.shop);

    const PrinterFacts& f = d.facts;
    l.Heading(QStringLiteral("Fiskalni štampač"));
    l.Paragraph(SourceText(d), l.Font(9, d.source != ServiceRecordData::Source::Fresh),
                d.source == ServiceRecordData::Source::Fresh ? QColor(70, 70, 70) : QColor(170, 0, 0));
    l.Skip(1.5);
    if (d.source != ServiceRecordData::Source::None) {
        l.Pair(QStringLiteral("Model"), Unread(f.model));
        l.Pair(QStringLiteral("Firmware"), Unread(f.firmware));
        l.Pair(QStringLiteral("IBFM"), Unread(f.ibfm));
        l.Pair(QStringLiteral("PIB"), Unread(f.pib));
        l.Pair(QStringLiteral("Fiskalizovan"), f.fiscalized < 0 ? Unread(QString())
                                               : f.fiscalized   ? QStringLiteral("da")
                                                                : QStringLiteral("ne"));
        l.Pair(QStringLiteral("Razlika sata"),
               f.clockDifference.isEmpty() ? Unread(QString())
                                           : f.clockDifference + QStringLiteral(" (štampač u odnosu na računar)"));
        l.Pair(QStringLiteral("Poreske grupe i stope"), Unread(TaxText(f)));
        QStringList header;
        for (const QString& line : f.headerLines)
            if (!line.trimmed().isEmpty())
                header << line.trimmed();
        l.Pair(QStringLiteral("Zaglavlje"), f.headerLines.isEmpty() ? Unread(QString())
                                            : header.isEmpty()      ? QStringLiteral("prazno")
                                                                    : header.join(QLatin1Char('\n')));
        // The date this visit wrote, as the service book reads it: only a write that was done.
        QDate next;
        for (const VisitAction& a : d.actions)
            if (a.outcome == VisitOutcome::Done && InspectionDateOf(a).isValid())
                next = InspectionDateOf(a);
        if (next.isValid())
            l.Pair(QStringLiteral("Sledeći GTP"), next.toString(QStringLiteral("dd.MM.yyyy.")));
    } else {
        l.Pair(QStringLiteral("Model"), f.model);
        for (const char* label : {"Firmware", "IBFM", "PIB"})
            l.Pair(QString::fromLatin1(label), blank);
    }

    l.Heading(QStringLiteral("Urađeni poslovi"));
    if (d.actions.empty()) {
        const QString text =
            d.otherPrinter.isEmpty() ? QStringLiteral("Dnevnik posete ne beleži nijedan posao.")
            : f.ibfm.isEmpty()
                ? QStringLiteral("IBFM ovog štampača nije pročitan, pa se ne zna da li su poslednji zapisani poslovi "
                                 "(na štampaču %1) urađeni na njemu: nisu uneti u zapisnik.")
                      .arg(d.otherPrinter)
                : QStringLiteral("Dnevnik posete ne beleži nijedan posao na ovom štampaču (poslednji zapisani "
                                 "poslovi su na štampaču %1).")
                      .arg(d.otherPrinter);
        l.Paragraph(text, l.Font(10));
    } else {
        // The time column holds its widest date and time whole: a date
        // broken over two lines reads as another date.
        QStringList times{QStringLiteral("Vreme")};
        for (const VisitAction& a : d.actions)
            times << a.time.toString(QStringLiteral("dd.MM.yyyy.")) << a.time.toString(QStringLiteral("HH:mm:ss"));
        const double first = std::max(0.13, l.ShareFor(times));
        const double rest = (1 - first) / 0.87;
        const double shares[4] = {first, 0.37 * rest, 0.13 * rest, 0.37 * rest};
        l.Row({{QStringLiteral("Vreme"), shares[0]},
               {QStringLiteral("Posao"), shares[1]},
               {QStringLiteral("Ishod"), shares[2]},
               {QStringLiteral("Napomena"), shares[3]}},
              true, true);
        QDate day;
        for (const VisitAction& a : d.actions) {
            // The date once per day, the time on every row.
            const QString when = a.time.date() == day ? a.time.toString(QStringLiteral("HH:mm:ss"))
                                                      : a.time.toString(QStringLiteral("dd.MM.yyyy.\nHH:mm:ss"));
            day = a.time.date();
            l.Row({{when, shares[0]},
                   {a.action, shares[1]},
                   {VisitOutcomeText(a.outcome), shares[2]},
                   {a.detail, shares[3]}},
                  false);
        }
    }

    l.Signatures();
    l.Footer();
}

QString WriteServiceRecord(const QString& path, const ServiceRecordData& d)
{
    // Made in memory and written like every other file of the tool: never
    // through a link, never half a file in place of a good one.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(300);
        writer.setTitle(QStringLiteral("Zapisnik o servisu"));
        writer.setCreator(QStringLiteral("Tivalo ") + QStringLiteral(TIVALO_VERSION));
        PaintServiceRecord(writer, d);
    }
    QString reason;
    if (!WriteFileBytes(path, buffer.data(), reason))
        return QStringLiteral("Fajl \"%1\" nije moguće upisati:\n%2").arg(ShownPath(path), reason);
    return QString();
}

ServiceRecordData ServiceRecordOfVisit(const VisitLog& visit, const QString& technician, const QString& firm)
{
    ServiceRecordData d;
    d.technician = technician.trimmed();
    d.firm = firm.trimmed();
    d.actions = visit.actions;
    d.journalPath = visit.path;
    if (visit.facts) {
        d.facts = *visit.facts;
        d.source = ServiceRecordData::Source::LastIdentification;
    }
    d.made = visit.newest.isValid() ? visit.newest : AppClock().Now();
    return d;
}

int ModelOfFacts(const PrinterFacts& facts)
{
    for (int i = 0; i < FPModelCount; ++i)
        if (facts.model == QLatin1String(FPModels[i].listText))
            return i;
    for (int i = 0; i < FPModelCount; ++i)
        if (*FPModels[i].letters && facts.ibfm.startsWith(QLatin1String(FPModels[i].letters)))
            return i;
    return FPModelCount - 1;
}

QString MakeVisitRecord(const QString& journal, QString& made)
{
    VisitLog visit;
    QString error;
    if (!ReadVisitJournal(journal, visit, error))
        return error;
    const AppSettingsData& s = AppSettings();
    const bool named = !visit.technician.isEmpty() || !visit.firm.isEmpty();
    const ServiceRecordData d =
        ServiceRecordOfVisit(visit, named ? visit.technician : s.technician, named ? visit.firm : s.firm);
    const QString path = QFileInfo(journal).absoluteDir().filePath(ServiceRecordFileName(ModelOfFacts(d.facts), d));
    error = WriteServiceRecord(path, d);
    if (error.isEmpty())
        made = path;
    return error;
}
