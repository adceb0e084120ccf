/*
 * Wraps QCommandLineParser so that a refused line gets an error in the programs' own words, and
 * builds the GNU-style option list and the version text. ParseCommandLine parses first and looks
 * at the raw arguments again only on failure: AsTyped recovers the dash form of an unknown option,
 * and Refusal finds a missing or unwanted value.
 */
#include "CommandLine.h"

#include "TivaloVersion.h"

namespace {

// Returns a pointer into options, valid while that list lives, or null when no option has the
// name.
const QCommandLineOption* Named(const QList<QCommandLineOption>& options, const QString& name)
{
    for (const QCommandLineOption& o : options)
        if (o.names().contains(name))
            return &o;
    return nullptr;
}

// The unknown option as it was typed (-x or --x), not as the parser names it.
QString AsTyped(const QStringList& args, const QString& name)
{
    // mid(1) skips the program name; after "--" no word is taken as an option.
    for (const QString& a : args.mid(1)) {
        if (a == QLatin1String("--"))
            break;
        // For name "x", "-x" or "-x=1" gives "-x"; if neither is found, the result is "--x".
        if (a == QLatin1Char('-') + name || a.startsWith(QLatin1Char('-') + name + QLatin1Char('=')))
            return QLatin1Char('-') + name;
    }
    return QLatin1String("--") + name;
}

// Why the parser refused a line without an unknown option: an option that
// takes a value given none (only the last word can be one), or one that
// takes none given one with "=".
QString Refusal(const QList<QCommandLineOption>& options, const QStringList& args)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--"))
            break;
        if (a.size() < 2 || a[0] != QLatin1Char('-'))
            continue;
        // "--port=5" gives body "port=5", eq 4 and name "port"; with no "=", eq is -1 and left(-1)
        // returns the whole body.
        const QString body = a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype eq = body.indexOf(QLatin1Char('='));
        const QString name = body.left(eq);
        const QCommandLineOption* o = Named(options, name);
        if (!o)
            continue;
        // The dashes stay as typed: "-p" stays "-p", and "--port" stays "--port".
        const QString typed = a.left(a.size() - body.size()) + name;
        const bool takesValue = !o->valueName().isEmpty();
        if (!takesValue && eq >= 0)
            return typed + QLatin1String(" ne prima vrednost");
        // The increment skips the value word; the option lacks a value only when no word is left.
        if (takesValue && eq < 0 && ++i >= args.size())
            return typed + QLatin1String(" trazi vrednost");
    }
    return QString();
}

}  // namespace

bool ParseCommandLine(QCommandLineParser& parser, const QList<QCommandLineOption>& options, const QStringList& args,
                      QString& error)
{
    parser.addOptions(options);
    if (parser.parse(args))
        return true;
    if (!parser.unknownOptionNames().isEmpty())
        error = QLatin1String("nepoznata opcija: ") + AsTyped(args, parser.unknownOptionNames().first());
    else
        error = Refusal(options, args);
    // Qt's own text is used when neither check finds the cause.
    if (error.isEmpty())
        error = parser.errorText();
    return false;
}

QString OptionsHelp(const QList<QCommandLineOption>& options)
{
    // 22 spaces, so that each description starts in the 23rd column.
    const QString indent(22, QLatin1Char(' '));
    QString s;
    bool belowShort = false;  // under "-h, --help" a long name keeps the column of "--help"
    for (const QCommandLineOption& o : options) {
        if (o.flags() & QCommandLineOption::HiddenFromHelp)
            continue;
        QString shortName, longName;
        for (const QString& n : o.names())
            (n.size() == 1 ? shortName : longName) = n;
        belowShort = belowShort || !shortName.isEmpty();
        QString synopsis = !shortName.isEmpty() ? QLatin1String("  -") + shortName + (longName.isEmpty() ? "" : ", ")
                           : belowShort         ? QStringLiteral("      ")
                                                : QStringLiteral("  ");
        if (!longName.isEmpty())
            synopsis += QLatin1String("--") + longName;
        if (!o.valueName().isEmpty())
            synopsis += QLatin1Char(' ') + o.valueName();
        // A synopsis shorter than 21 characters is padded to the column ("  --port PORT", 13
        // characters, becomes 22); a longer one ends its line, and the text starts indented on the
        // next.
        s += synopsis.size() < indent.size() - 1 ? synopsis.leftJustified(indent.size())
                                                 : synopsis + QLatin1Char('\n') + indent;
        // Each line feed is followed by the indent, so continuation lines keep the column.
        s += QString(o.description()).replace(QLatin1Char('\n'), QLatin1Char('\n') + indent) + QLatin1Char('\n');
    }
    return s;
}

QString VersionText(const QString& program)
{
    return program + QLatin1Char(' ') + QLatin1String(TIVALO_VERSION) + QLatin1Char('\n') +
           QLatin1String(TIVALO_COPYRIGHT);
}
