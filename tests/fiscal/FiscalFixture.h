#pragma once
// The fiscal windows' fixture: the shell fixture (virtual printer, dialogs
// double, working directory, command layer) plus the model window and the
// main window they read the chosen model from, and a local diagnostics
// server for the report that follows a fiscalization.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <memory>

#include "Clock.h"
#include "HttpTestServer.h"
#include "MainTivalo.h"
#include "P10_Login.h"
#include "Settings.h"
#include "ShellFixture.h"

class FiscalTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The alert window's lock lives in the temporary directory; test
        // programs running side by side must not see each other's.
        savedTmp_ = qgetenv("TMPDIR");
        hadTmp_ = qEnvironmentVariableIsSet("TMPDIR");
        qputenv("TMPDIR", dir.path().toLocal8Bit());
        savedSettings_ = AppSettings();
        AppSettingsData values = savedSettings_;
        values.diagBaseUrl = server.BaseUrl();
        values.versionFile = dir.filePath(QStringLiteral("Version.ini"));
        values.httpTimeoutMs = 2000;
        SetAppSettings(values);
        SetAppClock(&clock);
        Printer().SetNow({2015, 3, 5, 14, 7, 9});

        login = std::make_unique<TFormLogin>();
        FormLogin = login.get();
        main = std::make_unique<TFormMainTivalo>();
        FormMainTivalo = main.get();
        // The main window registers its own port; the printer here is the fixture's.
        UsePort(port);
    }

    void TearDown() override
    {
        FormMainTivalo = nullptr;
        main.reset();
        FormLogin = nullptr;
        login.reset();
        SetAppClock(nullptr);
        SetAppSettings(savedSettings_);
        if (hadTmp_)
            qputenv("TMPDIR", savedTmp_);
        else
            qunsetenv("TMPDIR");
        ShellTest::TearDown();
    }

    // The model chosen at start, as the model window and the main window keep it.
    void ChooseModel(int fpType)
    {
        login->CBFP->setCurrentIndex(fpType);
        main->FPType = fpType;
    }

    // Forgets what the printer received so far.
    void ClearReceived() { port.Printer().ClearCommands(); }

    static QByteArray FileBytes(const QString& name)
    {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    HttpTestServer server;
    FixedClock clock{QDateTime(QDate(2015, 3, 5), QTime(14, 7, 9))};
    std::unique_ptr<TFormLogin> login;
    std::unique_ptr<TFormMainTivalo> main;

private:
    AppSettingsData savedSettings_;
    QByteArray savedTmp_;
    bool hadTmp_ = false;
};
