// A printer lost in the middle of the identification, through the dialogs
// that show real windows: the user reads every message that explains what
// happened, and only then does the run end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "HttpTestServer.h"
#include "MainTivalo.h"
#include "P10_Login.h"
#include "PortSetup.h"
#include "Settings.h"
#include "ShellFixture.h"

namespace {

using fpsim::Fault;

class LostLink : public ShellTest {
protected:
    struct Window {
        QString caption;
        QString text;
    };

    void SetUp() override
    {
        ShellTest::SetUp();
        OnScreen();
        savedSettings_ = AppSettings();
        AppSettingsData values = savedSettings_;
        values.diagBaseUrl = server.BaseUrl();
        values.versionFile = dir.filePath("Version.ini");
        values.httpTimeoutMs = 5000;
        SetAppSettings(values);
        Printer().MakeFiscalized("123456", "123456789");

        login = &Own(FormLogin);
        main = &Own(FormMainTivalo);
        main->ComPortFiskal.SetSimFactory([this] { return std::unique_ptr<SerialPort>(new ForwardPort(port)); });
        main->ComPortFiskal.SetPort("sim");
    }

    void TearDown() override
    {
        SetAppSettings(savedSettings_);
        ShellTest::TearDown();
    }

    // Runs the program's event loop: the model is chosen with Enter, key 1
    // is pressed, and every window that comes up is read and closed with
    // Enter as a user would (on the port setup, which has no default button,
    // with Enter on its OK). Returns whether the run ended by itself.
    bool RunKeyOne()
    {
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible())
                return;
            if (const auto* box = qobject_cast<QMessageBox*>(w))
                windows.push_back({QStringLiteral("(box)"), box->text()});
            else
                windows.push_back({w->windowTitle(), w == yellow.get() ? yellow->LabelMsg->text() : QString()});
            if (auto* setup = qobject_cast<ComSetupFrm*>(w)) {
                setup->ButtonOK->setFocus();
                QTest::keyClick(setup->ButtonOK, Qt::Key_Return);
                return;
            }
            QTest::keyClick(w, Qt::Key_Return);
        });
        user.start(20);
        QTimer::singleShot(0, main, [this] {
            main->show();
            QTest::keyClick(main, '1');
        });
        bool ended = true;
        QTimer::singleShot(30000, [&ended] {
            ended = false;
            QCoreApplication::quit();
        });
        QApplication::exec();
        return ended;
    }

    std::vector<QString> Captions() const
    {
        std::vector<QString> out;
        for (const Window& w : windows)
            out.push_back(w.caption);
        return out;
    }

    HttpTestServer server;
    TFormLogin* login = nullptr;
    TFormMainTivalo* main = nullptr;
    std::vector<Window> windows;

private:
    AppSettingsData savedSettings_;
};

TEST_F(LostLink, AtTheFirstValueReadTheAlertSaysWhyThenTheRunEnds)
{
    // The probe is answered, the clock read is not.
    port.Faults().AddFor(62, Fault::None());
    port.Faults().AddFor(62, Fault::Silence(), 40);

    ASSERT_TRUE(RunKeyOne());

    EXPECT_EQ(Captions(), (std::vector<QString>{"Login", "Setup", "MSG - 9999"}));
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[2].text,
              "Komanda 62\nStampac se ne javlja - proverite stampac i kabl!\n\nStatus: 000000000000\n\n"
              "Program se sada zatvara.");
    EXPECT_EQ(Received(), std::vector<std::string>{"62"});
    EXPECT_TRUE(server.requests.empty());
    EXPECT_TRUE(AppDialogs().TerminateRequested());
}

TEST_F(LostLink, InTheReportTheAlertAndTheClockMessageComeBeforeTheEnd)
{
    // Lost at the report's article count; its post is still to go out when
    // the end is asked for, and the server takes its time to answer.
    port.Faults().AddFor(107, Fault::Silence(), 40);
    server.delayMs = 400;

    ASSERT_TRUE(RunKeyOne());

    EXPECT_EQ(Captions(), (std::vector<QString>{"Login", "Setup", "MSG - 9999", "(box)"}));
    ASSERT_EQ(windows.size(), 4u);
    EXPECT_TRUE(windows[2].text.startsWith("Komanda 107I\nStampac se ne javlja")) << windows[2].text.toStdString();
    EXPECT_TRUE(windows[3].text.startsWith("Vreme u Stampacu je:\n\n")) << windows[3].text.toStdString();
    // Nothing more is sent once the printer is lost; the report is complete
    // as far as it got, logged and posted.
    EXPECT_EQ(Received(), (std::vector<std::string>{"62", "62", "62", "90 1", "99", "90 1", "99", "62", "90 1", "68"}));
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_TRUE(server.requests[0].body.contains("&tg=000000000&")) << server.requests[0].body.toStdString();
    EXPECT_TRUE(server.requests[0].body.contains("&plu=-1&")) << server.requests[0].body.toStdString();
    EXPECT_TRUE(AppDialogs().TerminateRequested());
}

}  // namespace
