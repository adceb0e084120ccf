// Program entry: the application object, the windows in their creation
// order, the message loop.
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QSettings>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "Application.h"
#include "CommTrace.h"
#include "CommandLine.h"
#include "Dialogs.h"
#include "QtTexts.h"
#include "ServiceRecord.h"
#include "Settings.h"
#include "TivaloVersion.h"
#include "WindowList.h"
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

#ifdef Q_OS_WIN
// A windows program gets no console of its own: started from one (cmd,
// PowerShell) without its output redirected, it writes --help, --version
// and usage errors into that one. True when it attached.
bool UseParentConsole()
{
    const bool redirected = GetStdHandle(STD_OUTPUT_HANDLE) != nullptr || GetStdHandle(STD_ERROR_HANDLE) != nullptr;
    if (redirected || !AttachConsole(ATTACH_PARENT_PROCESS))
        return false;
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
    return true;
}
#endif

// The main menu's keys and the windows they open.
void BindMainMenu()
{
    FormMainTivalo->BindKey('2', [] { return FormIbfmFPNumber; });
    FormMainTivalo->BindKey('3', [] { return FormServMenuFisk; });
    FormMainTivalo->BindKey('4', [] { return FormServMenuGPRS; });
    FormMainTivalo->BindKey('5', [] { return FormServMenuPodes; });
    FormMainTivalo->BindKey('6', [] { return FormServMenuTest; });
    FormMainTivalo->BindKey('7', [] { return FormServMenuIzv; });
    FormMainTivalo->BindKey('8', [] { return FormServMenuArt; });
    FormMainTivalo->BindKey('9', [] { return FormZapisnik; });
    FormMainTivalo->BindKey('K', [] { return FormServiceBook; });
    // The book's window is in the shell, which cannot reach the record: it is handed the maker.
    if (FormServiceBook)
        FormServiceBook->MakeRecord = MakeVisitRecord;
}

// The windows of WindowList.h, created once in its order and destroyed in
// the reverse order at the end of the run.
void CreateWindows()
{
    for (const WindowKind& window : Windows)
        window.create();
}

void DestroyWindows()
{
    for (auto window = std::rbegin(Windows); window != std::rend(Windows); ++window)
        window->destroy();
}

long ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Development hooks, read from the environment; a technician's run sets neither.
// TIVALO_STARTUP_PROBE: when the model selection has been painted, print
// "shown <resident kB>" and cancel it (the start-up benchmark).
// TIVALO_SCREENSHOT=<file.png>: choose the preset model, save a picture of
// the main window and end.
class DevHooks : public QObject {
public:
    DevHooks() : QObject(nullptr)
    {
        probe_ = qEnvironmentVariableIsSet("TIVALO_STARTUP_PROBE");
        shot_ = qEnvironmentVariable("TIVALO_SCREENSHOT");
        if (probe_ || !shot_.isEmpty())
            FormLogin->installEventFilter(this);
        if (!shot_.isEmpty())
            FormMainTivalo->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == FormLogin && event->type() == QEvent::Paint && !loginDone_) {
            loginDone_ = true;
            if (probe_) {
                std::printf("shown %ld\n", ResidentKb());
                std::fflush(stdout);
                QTimer::singleShot(0, FormLogin, [] { FormLogin->done(Dialogs::ResultCancel); });
            } else {
                QTimer::singleShot(0, FormLogin, [] { FormLogin->done(Dialogs::ResultOk); });
            }
        } else if (watched == FormMainTivalo && event->type() == QEvent::Paint && loginDone_ && !shotDone_) {
            shotDone_ = true;
            QTimer::singleShot(200, FormMainTivalo, [this] {
                const bool saved = FormMainTivalo->grab().save(shot_);
                std::fprintf(stderr, "%s %s\n", saved ? "saved" : "could not save", qPrintable(shot_));
                FormMainTivalo->close();
            });
        }
        return false;
    }

private:
    bool probe_ = false;
    QString shot_;
    bool loginDone_ = false;
    bool shotDone_ = false;
};

const char* const helpText =
    "Usage: tivalo [OPTION]...\n"
    "Service tool for fiscal cash-register printers: identifies the printer on\n"
    "the serial line, programs and fiscalizes it, tests it, prints its reports\n"
    "and keeps a diagnostic log. The windows are driven from the keyboard; the\n"
    "port is chosen in the main window (key 1), \"sim\" is the virtual printer.\n"
    "Settings: tivalo.ini (see the manual page and the README). fpctl does the\n"
    "same jobs from the command line, fpsim serves the virtual printer on a\n"
    "pseudo-terminal.\n"
    "Exit status: 0 the program ended, 1 no display or output not written,\n"
    "2 usage error.\n"
    "\n"
    "Options:\n"
    "  -h, --help          display this help and exit\n"
    "      --version       output version information and exit\n"
    "  -platform NAME      Qt's display platform (xcb, wayland, offscreen, ...);\n"
    "                      the other options of Qt's windowing work as well\n";

// Qt's own options of a windowing program (QGuiApplication takes them out
// of argv); with true, the option takes a value.
const std::pair<const char*, bool> qtOptions[] = {
    {"platform", true}, {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"display", true}, {"geometry", true}, {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true}, {"style", true}, {"stylesheet", true}, {"session", true},
    {"reverse", false}, {"nograb", false}, {"dograb", false}, {"sync", false}, {"widgetcount", false},
};

// The command line, read before the application object exists: that one
// needs a display, and --help, --version and a usage error must not.
// Returns true when the run ends here with result.
bool AnsweredWithoutWindows(int argc, char** argv, int& result)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    // -platform, as Qt spells its options, is the long option "platform".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    QList<QCommandLineOption> options{help, version};
    for (const auto& [name, takesValue] : qtOptions)
        options << (takesValue ? QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value"))
                               : QCommandLineOption(QString::fromLatin1(name)));
    const auto usageError = [&result](const QString& what) {
        std::fprintf(stderr, "tivalo: %s; pogledajte tivalo --help\n", what.toLocal8Bit().constData());
        result = 2;
        return true;
    };
    if (QString refusal; !ParseCommandLine(parser, options, args, refusal))
        return usageError(refusal);
    if (parser.isSet(help) || parser.isSet(version)) {
        if (parser.isSet(help))
            std::fputs(helpText, stdout);
        else
            std::fputs(VersionText(QStringLiteral("tivalo")).toLocal8Bit().constData(), stdout);
        result = std::fflush(stdout) == 0 ? 0 : 1;
        return true;
    }
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("visak argumenata: ") + parser.positionalArguments().first());
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Without a display Qt would end the run with an abort and a page of
    // advice; one line says what is missing and where to turn.
    QString platform = parser.value(QStringLiteral("platform"));
    if (platform.isEmpty())
        platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const bool needsDisplay = platform.isEmpty() || platform.startsWith(QLatin1String("xcb")) ||
                              platform.startsWith(QLatin1String("wayland"));
    if (needsDisplay && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        !parser.isSet(QStringLiteral("display"))) {
        std::fputs("tivalo: nema ekrana (ni DISPLAY ni WAYLAND_DISPLAY nije zadat): prozori ne mogu da se "
                   "prikazu; poslovi iz komandne linije: fpctl\n",
                   stderr);
        result = 1;
        return true;
    }
#endif
    return false;
}

// A display that is named but cannot be reached shows only when Qt tries
// it: its fatal message ends the run with one line and exit status 1, not
// with an abort.
void NoDisplayHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
        std::fprintf(stderr, "tivalo: ekran nije dostupan (%s): prozori ne mogu da se prikazu; poslovi iz "
                             "komandne linije: fpctl\n",
                     qEnvironmentVariable("DISPLAY", qEnvironmentVariable("WAYLAND_DISPLAY")).toLocal8Bit().constData());
        std::fflush(stderr);
        std::_Exit(1);
    }
    // Qt's platform warnings before the fatal one say the same at length.
    const bool platform = (context.category && std::strncmp(context.category, "qt.qpa", 6) == 0) ||
                          text.contains(QLatin1String("platform plugin")) || text.contains(QLatin1String("display"));
    if (!platform)
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv)
{
#ifdef Q_OS_WIN
    const bool console = UseParentConsole();
#endif
    if (int answered = 0; AnsweredWithoutWindows(argc, argv, answered))
        return answered;
#ifdef Q_OS_WIN
    // The windows go on alone; the console is the shell's again.
    if (console) {
        std::fflush(stdout);
        std::fflush(stderr);
        FreeConsole();
    }
#endif
    const QtMessageHandler previous = qInstallMessageHandler(NoDisplayHandler);
    GuardedApplication app(argc, argv);
    qInstallMessageHandler(previous);
    GuardedApplication::setApplicationName(QStringLiteral("Tivalo"));
    InstallSerbianQtTexts();
    GuardedApplication::setApplicationVersion(QStringLiteral(TIVALO_VERSION));
    // The installed theme's icon where there is one, else the built-in copy.
#ifdef Q_OS_WIN
    GuardedApplication::setWindowIcon(QIcon(QStringLiteral(":/tivalo.png")));
#else
    GuardedApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tivalo"), QIcon(QStringLiteral(":/tivalo.svg"))));
#endif
#ifdef Q_OS_WIN
    // What Qt keeps for itself (the file dialog's last folders) goes into a
    // file beside the settings, never into the registry.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QFileInfo(DefaultSettingsPath()).absolutePath());
#endif
    int result = 0;
    try {
        LoadAppSettings(DefaultSettingsPath());
        std::string traceError;
        if (!StartCommTrace(QFile::encodeName(AppSettings().tracePath).toStdString(), traceError))
            std::fprintf(stderr, "tivalo: no trace: %s\n", traceError.c_str());
        CreateWindows();
        BindMainMenu();
        DevHooks hooks;
        FormMainTivalo->show();
        result = app.exec();
    } catch (const std::exception& e) {
        // Whatever went wrong before or outside the message loop is shown, and the run ends.
        AppDialogs().ShowException(e);
        result = 0;
    }
    DestroyWindows();
    StopCommTrace();
    return result;
}
