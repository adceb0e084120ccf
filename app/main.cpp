// Program entry: the application object, the windows in their creation
// order, the message loop.
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <exception>

#include "Application.h"
#include "CommTrace.h"
#include "Dialogs.h"
#include "QtTexts.h"
#include "MainTivalo.h"
#include "P00_FP.h"
#include "P00_MenuBase.h"
#include "P00_YellowMsg.h"
#include "P04_Param.h"
#include "P04_ParamCmd73.h"
#include "P10_Fiskalizacija.h"
#include "P10_IbfmFMNumber.h"
#include "P10_Login.h"
#include "P10_Pib.h"
#include "P10_ServArt.h"
#include "P10_ServDisp.h"
#include "P10_ServInputPLU.h"
#include "P10_ServMenuArt.h"
#include "P10_ServMenuFisk.h"
#include "P10_ServMenuGPRS.h"
#include "P10_ServMenuIzv.h"
#include "P10_ServMenuPodes.h"
#include "P10_ServMenuTest.h"
#include "P11_Logo.h"
#include "P11_Porezi.h"
#include "P11_Vreme.h"
#include "P11_Zaglavlja.h"
#include "P12_OtvoriFioku.h"
#include "P13_SetGPRS.h"
#include "P13_SetGTP.h"
#include "ProfileWindow.h"
#include "Settings.h"
#include "Zapisnik.h"
#include "TivaloVersion.h"

namespace {

// The windows, created once in this order (the first is the main window)
// and destroyed in the reverse order at the end of the run. A window joins
// the tool by adding its row here.
struct WindowRow {
    int order;  // place in the tool's full window set
    void (*create)();
    void (*destroy)();
};

template <typename Form, Form*& Object>
WindowRow Row(int order)
{
    return {order, [] { Object = new Form; }, [] {
                delete Object;
                Object = nullptr;
            }};
}

const WindowRow creationOrder[] = {
    Row<TFormMainTivalo, FormMainTivalo>(1),
    Row<TFormFP, FormFP>(2),
    Row<TFormPib, FormPib>(3),
    Row<TFormFiskalizacija, FormFiskalizacija>(4),
    Row<TFormVreme, FormVreme>(5),
    Row<TFormZaglavlja, FormZaglavlja>(6),
    Row<TFormParam, FormParam>(7),
    Row<TFormIbfmFPNumber, FormIbfmFPNumber>(8),
    Row<TFormMenuBase, FormMenuBase>(9),
    Row<TFormServMenuFisk, FormServMenuFisk>(10),
    Row<TFormPorezi, FormPorezi>(11),
    Row<TFormServMenuTest, FormServMenuTest>(12),
    Row<TFormServMenuIzv, FormServMenuIzv>(13),
    Row<TFormServMenuArt, FormServMenuArt>(14),
    Row<TFormServArt, FormServArt>(15),
    Row<TFormServInputPLU, FormServInputPLU>(16),
    Row<TFormServDisp, FormServDisp>(17),
    Row<TFormParamCmd73, FormParamCmd73>(18),
    Row<TFormServMenuPodes, FormServMenuPodes>(19),
    Row<TFormYellowMsg, FormYellowMsg>(20),
    Row<TFormOtvoriFioku, FormOtvoriFioku>(21),
    Row<TFormLogin, FormLogin>(22),
    Row<TFormServMenuGPRS, FormServMenuGPRS>(23),
    Row<TFormSetGPRS, FormSetGPRS>(24),
    Row<TFormSetGTP, FormSetGTP>(25),
    Row<TFormLogo, FormLogo>(26),
    Row<TFormProfile, FormProfile>(27),
    Row<TFormZapisnik, FormZapisnik>(28),
};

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
}

void CreateWindows()
{
    for (const WindowRow& row : creationOrder)
        row.create();
}

void DestroyWindows()
{
    for (auto row = std::rbegin(creationOrder); row != std::rend(creationOrder); ++row)
        row->destroy();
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
    "usage: tivalo [--help] [--version]\n"
    "Service tool for fiscal cash-register printers: identifies the printer on\n"
    "the serial line, programs and fiscalizes it, tests it, prints its reports\n"
    "and keeps a diagnostic log. The windows are driven from the keyboard; the\n"
    "port is chosen in the main window (key 1), \"sim\" is the virtual printer.\n"
    "  --help      this text\n"
    "  --version   the version\n"
    "Settings: tivalo.ini (see the README). fpctl does the same jobs from the\n"
    "command line, fpsim serves the virtual printer on a pseudo-terminal.\n";

// --help and --version answer before the application object exists: that
// one needs a display, and a script asking for the version may have none.
bool AnsweredWithoutWindows(int argc, char** argv, int& result)
{
    for (int i = 1; i < argc; ++i) {
        const bool help = std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
        if (help || std::strcmp(argv[i], "--version") == 0) {
            if (help)
                std::fputs(helpText, stdout);
            else
                std::printf("tivalo %s\n", TIVALO_VERSION);
            result = std::fflush(stdout) == 0 ? 0 : 1;
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (int answered = 0; AnsweredWithoutWindows(argc, argv, answered))
        return answered;
    GuardedApplication app(argc, argv);
    GuardedApplication::setApplicationName(QStringLiteral("Tivalo"));
    InstallSerbianQtTexts();
    GuardedApplication::setApplicationVersion(QStringLiteral(TIVALO_VERSION));
    // The installed theme's icon where there is one, else the built-in copy.
#ifdef Q_OS_WIN
    GuardedApplication::setWindowIcon(QIcon(QStringLiteral(":/tivalo.png")));
#else
    GuardedApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tivalo"), QIcon(QStringLiteral(":/tivalo.svg"))));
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
