// The update check against a loopback web server: what the status of the
// HEAD reply makes the technician see.
#include <gtest/gtest.h>

#include "Dialogs.h"
#include "Exception.h"
#include "Http.h"
#include "HttpTestServer.h"
#include "P00_FP.h"
#include "P10_Login.h"
#include "UpdateCheck.h"
#include "Panel.h"

#include <QTest>
#include "Settings.h"

namespace {

// SetUp saves the app settings, points the web base URL at the loopback server and installs the
// recording dialogs. TearDown undoes both.
class UpdateCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings are saved before SetBaseUrl changes them, so TearDown restores the values
        // from before the test.
        saved_ = AppSettings();
        SetBaseUrl(server.BaseUrl());
        SetAppDialogs(&dialogs);
    }
    void TearDown() override
    {
        SetAppDialogs(nullptr);
        SetAppSettings(saved_);
    }
    void SetBaseUrl(const QString& url)
    {
        AppSettingsData values = AppSettings();
        values.webBaseUrl = url;
        // The 404 message shows this address. The 2000 ms timeout bounds the wait on a server that
        // does not answer.
        values.webAddress = "www.example.rs";
        values.httpTimeoutMs = 2000;
        SetAppSettings(values);
    }

    HttpTestServer server;
    RecordingDialogs dialogs;
    HttpClient client{HttpClient::Cookies::Refuse};

private:
    AppSettingsData saved_;
};

TEST_F(UpdateCheck, StatusDecidesTheMessage)
{
    struct Case {
        int status;
        const char* reason;
        const char* shown;  // nullptr: no box
    };
    const Case cases[] = {
        {404, "Not Found", "Preuzmite novu verziju programa sa sajta\n\nwww.example.rs"},
        {405, "Method Not Allowed", "Nema nove verzije programa!"},
        {200, "OK", nullptr},
        {403, "Forbidden", ""},  // other error status: its (empty) HEAD body
    };
    for (const Case& c : cases) {
        // Boxes and requests are cleared for each case, so the counts below belong to one status
        // only.
        dialogs.boxes.clear();
        server.requests.clear();
        server.Answer(c.status, c.reason, "ignored body");
        CheckForUpdates(client, dialogs);

        ASSERT_EQ(server.requests.size(), 1u);
        EXPECT_EQ(server.requests[0].method, "HEAD");
        // Each status answers the same single HEAD for a fixed archive name. The body set on the
        // server is never shown.
        EXPECT_EQ(server.requests[0].target, "/update/index.php?f=Tivalo_r32200.zip");
        if (!c.shown) {
            EXPECT_TRUE(dialogs.boxes.empty()) << c.status;
            continue;
        }
        ASSERT_EQ(dialogs.boxes.size(), 1u) << c.status;
        EXPECT_EQ(dialogs.boxes[0].kind, Dialogs::Kind::Information);
        EXPECT_EQ(dialogs.boxes[0].text, QString::fromUtf8(c.shown));
    }
}

TEST_F(UpdateCheck, UnreachableServerThrowsForTheStandardErrorBox)
{
    // A refused connection throws, and CheckForUpdates shows no box itself. The caller's standard
    // error handling is left to show it.
    SetBaseUrl(HttpTestServer::RefusingBaseUrl());
    EXPECT_THROW(CheckForUpdates(client, dialogs), Exception);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(UpdateCheck, ModelWindowButtonChecksAndStaysOpen)
{
    TFormLogin login(AppPrinter(), dialogs);
    login.show();
    server.Answer(405, "Method Not Allowed");
    // A click on Panel1 runs the check.
    QTest::mouseClick(login.Panel1, Qt::LeftButton);
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].method, "HEAD");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "Nema nove verzije programa!");

    // No server at all: the standard error box, and the choice is still to be made.
    SetBaseUrl(HttpTestServer::RefusingBaseUrl());
    QTest::mouseClick(login.Panel1, Qt::LeftButton);
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    // The exception from the refused check reaches the window and becomes an Exception-kind box.
    EXPECT_EQ(dialogs.boxes[1].kind, Dialogs::Kind::Exception);
    // In the tool's words, Qt's own after them in brackets.
    EXPECT_TRUE(dialogs.boxes[1].text.startsWith("Server 127.0.0.1 odbija vezu")) << dialogs.boxes[1].text.toStdString();
    EXPECT_TRUE(dialogs.boxes[1].text.endsWith(")")) << dialogs.boxes[1].text.toStdString();
    EXPECT_TRUE(login.isVisible());
    // The window stays open and its result stays 0, so no choice closed it.
    EXPECT_EQ(login.result(), 0);
}

}  // namespace
