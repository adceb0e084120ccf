// The HTTP client against a loopback server: what goes on the wire and how
// each kind of answer (or silence) comes back.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <functional>

#include "Http.h"
#include "HttpTestServer.h"
#include "Settings.h"
#include "Wine.h"

namespace {

// Each test gets its own loopback server. The fixture restores the global settings afterwards
// because SetTimeout changes them for every client.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = AppSettings(); }
    void TearDown() override { SetAppSettings(saved_); }

    // Changes only httpTimeoutMs in the global settings; TearDown puts the saved values back.
    void SetTimeout(int ms)
    {
        AppSettingsData values = AppSettings();
        values.httpTimeoutMs = ms;
        SetAppSettings(values);
    }

    HttpTestServer server;

private:
    AppSettingsData saved_;
};

TEST_F(HttpClientTest, PostSendsFixedHeadersAndFormEncodedFieldsInOrder)
{
    ASSERT_TRUE(server.IsListening());
    HttpClient client;
    // The 14 bytes include the final 0xC0 byte, which is outside ASCII.
    const FormFields fields = {
        {"ibfm", "AG123456"},
        {"fw", "1.22SR 09NOV03 1230,BB78"},
        {"bpdi", ""},
        {"x", QByteArray("a&b=c+d/~*-._\xC0", 14)},
    };
    const HttpResult result = client.PostForm(server.BaseUrl(), "/dijagnostika", fields);

    EXPECT_TRUE(result.IsOk()) << result.message.toStdString();
    EXPECT_EQ(result.status, 200);
    ASSERT_EQ(server.requests.size(), 1u);
    const auto& request = server.requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/dijagnostika");
    EXPECT_EQ(request.Header("Accept"), "text/html, */*");
    EXPECT_EQ(request.Header("User-Agent"), "Mozilla/5.0 (Windows NT 6.1; rv:29.0) Gecko/20100101 Firefox/29.0");
    EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
    // Fields keep their order and are joined with &. A space becomes +, a comma %2C, and &, =, +,
    // / and ~ are percent-encoded, while *, -, . and _ pass as they are. The 0xC0 byte becomes
    // %C0, and an empty value still leaves "bpdi=".
    EXPECT_EQ(request.body, "ibfm=AG123456&fw=1.22SR+09NOV03+1230%2CBB78&bpdi=&x=a%26b%3Dc%2Bd%2F%7E*-._%C0");
}

TEST_F(HttpClientTest, HeadKeepsQueryAndToleratesSlashAtEndOfBaseUrl)
{
    HttpClient client(HttpClient::Cookies::Refuse);
    // The trailing slash on the base and the leading slash on the path must give one slash in the
    // target, and the query string goes through unchanged.
    const HttpResult result = client.Head(server.BaseUrl() + "/", "/update/index.php?f=Tivalo_r32200.zip");

    EXPECT_TRUE(result.IsOk()) << result.message.toStdString();
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].method, "HEAD");
    EXPECT_EQ(server.requests[0].target, "/update/index.php?f=Tivalo_r32200.zip");
    EXPECT_EQ(server.requests[0].Header("Accept"), "text/html, */*");
    EXPECT_EQ(server.requests[0].Header("User-Agent"),
              "Mozilla/5.0 (Windows NT 6.1; rv:29.0) Gecko/20100101 Firefox/29.0");
}

TEST_F(HttpClientTest, ErrorStatusComesBackWithCodeAndBody)
{
    // The server answers in queued order: the POST gets 500 with a body, the HEAD gets 405 with
    // none.
    server.Answer(500, "Internal Server Error", "baza nije dostupna");
    server.Answer(405, "Method Not Allowed");
    HttpClient client;

    // A non-2xx status counts as an HTTP error, not a network error, and carries its status and
    // body.
    const HttpResult post = client.PostForm(server.BaseUrl(), "/dijagnostika", {{"a", "1"}});
    EXPECT_TRUE(post.IsHttpError());
    EXPECT_EQ(post.status, 500);
    EXPECT_EQ(post.body, "baza nije dostupna");

    const HttpResult head = client.Head(server.BaseUrl(), "/update/index.php?f=Tivalo_r32200.zip");
    EXPECT_TRUE(head.IsHttpError());
    EXPECT_EQ(head.status, 405);
    EXPECT_TRUE(head.body.isEmpty());
}

TEST_F(HttpClientTest, DiagClientKeepsServerCookiesUpdateClientRefusesThem)
{
    // A new server per mode, so the second mode sees none of the first mode's requests.
    for (auto mode : {HttpClient::Cookies::Keep, HttpClient::Cookies::Refuse}) {
        HttpTestServer cookieServer;
        cookieServer.Answer(200, "OK", {}, {{"Set-Cookie", "sid=abc123; Path=/"}});
        HttpClient client(mode);
        client.PostForm(cookieServer.BaseUrl(), "/dijagnostika", {{"a", "1"}});
        client.PostForm(cookieServer.BaseUrl(), "/dijagnostika", {{"a", "2"}});

        ASSERT_EQ(cookieServer.requests.size(), 2u);
        // The first request can never carry the cookie; only the second shows whether Keep stored
        // it. It is sent back as name=value without the Path attribute.
        EXPECT_TRUE(cookieServer.requests[0].Header("Cookie").isEmpty());
        if (mode == HttpClient::Cookies::Keep)
            EXPECT_EQ(cookieServer.requests[1].Header("Cookie"), "sid=abc123");
        else
            EXPECT_TRUE(cookieServer.requests[1].Header("Cookie").isEmpty());
    }
}

TEST_F(HttpClientTest, ServerThatNeverAnswersEndsInTimeOut)
{
    // 300 ms keeps the test short; the silent server takes the request but never replies.
    SetTimeout(300);
    server.silent = true;
    HttpClient client;

    const HttpResult result = client.PostForm(server.BaseUrl(), "/dijagnostika", {{"a", "1"}});

    EXPECT_TRUE(result.IsNetworkError());
    EXPECT_TRUE(result.timedOut);
    // A timeout has no HTTP status, so status stays 0.
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(result.message.isEmpty());
    EXPECT_EQ(server.requests.size(), 1u);  // the request did reach the server
}

TEST_F(HttpClientTest, HttpsBaseUrlWorksAndAnUntrustedCertificateIsRefused)
{
    if (UnderWine())
        GTEST_SKIP() << "Wine's Schannel closes the handshake of the test's own TLS server";
    // The true argument makes this a TLS server.
    HttpTestServer tlsServer(true);
    ASSERT_TRUE(tlsServer.IsListening());
    HttpClient client;
    {
        // The test certificate is trusted only while trust is alive, so the POST in this block
        // succeeds.
        HttpTestServer::TrustGuard trust;
        const HttpResult result = client.PostForm(tlsServer.BaseUrl(), "/dijagnostika", {{"a", "1"}});
        EXPECT_TRUE(result.IsOk()) << result.message.toStdString();
        ASSERT_EQ(tlsServer.requests.size(), 1u);
        EXPECT_EQ(tlsServer.requests[0].body, "a=1");
    }
    // A new client, so no TLS session kept from the trusted request can carry the handshake. The
    // request count staying at 1 shows the HEAD never reached the server.
    HttpClient fresh;  // no TLS session from before
    const HttpResult untrusted = fresh.Head(tlsServer.BaseUrl(), "/x");
    EXPECT_TRUE(untrusted.IsNetworkError());
    EXPECT_EQ(untrusted.message, "Sigurna veza sa serverom 127.0.0.1 nije uspostavljena.\n\n"
                                 "(sertifikat servera nije prihvacen ili TLS nije uspeo)");
    EXPECT_EQ(tlsServer.requests.size(), 1u);
}

TEST_F(HttpClientTest, RefusedConnectionAndBadAddressAreNetworkErrors)
{
    HttpClient client;
    // A refused connection is a network error with timedOut false, which sets it apart from the
    // silent server's timeout.
    const HttpResult refused = client.Head(HttpTestServer::RefusingBaseUrl(), "/x");
    EXPECT_TRUE(refused.IsNetworkError());
    EXPECT_FALSE(refused.timedOut);
    // Serbian through and through: Qt's English reason gives way to the kind.
    EXPECT_EQ(refused.message, "Server 127.0.0.1 odbija vezu - pokusajte kasnije.\n\n(veza odbijena)");

    const HttpResult badScheme = client.Head("ftp://127.0.0.1", "/x");
    EXPECT_TRUE(badScheme.IsNetworkError());
    EXPECT_FALSE(badScheme.message.isEmpty());
}

// A hostile or broken server: a body that never ends is cut at 64 KB and
// the request ends at once; a redirect to another server is reported as the
// HTTP error it is, and nothing is sent there. Same-server redirects are
// followed.
TEST_F(HttpClientTest, HostileRepliesAreBounded)
{
    if (UnderWine())
        GTEST_SKIP() << "under Wine the endless server in this thread starves the client's events and timers";
    // The timeout is twice the 10 s bound checked below, so a case passes only if the client stops
    // on its own, not by timing out.
    SetTimeout(20000);
    HttpTestServer elsewhere;
    // Returns a script that queues one response whose body never ends (the last field set). Status
    // and reason are captured by value because the script runs after endless has returned.
    const auto endless = [&](int status, QByteArray reason) {
        return [&, status, reason] { server.responses.push_back({status, reason, {}, {}, true}); };
    };
    // Same for a redirect: one answer carrying the given Location header.
    const auto redirect = [&](int status, QByteArray reason, QByteArray location) {
        return [&, status, reason, location] { server.Answer(status, reason, {}, {{"Location", location}}); };
    };
    // Absolute address of the second server, so these redirects lead off this server.
    const QByteArray there = elsewhere.BaseUrl().toUtf8();
    struct Case {
        const char* what;
        bool post;
        std::function<void()> script;
        HttpResult::Outcome outcome;
        int status;
        std::size_t requestsHere;
    } cases[] = {
        {"endless body, POST", true, endless(200, "OK"), HttpResult::Outcome::Ok, 200, 1},
        {"endless error body, POST", true, endless(500, "Internal Server Error"), HttpResult::Outcome::HttpError,
         500, 1},
        {"endless body after HEAD", false, endless(200, "OK"), HttpResult::Outcome::Ok, 200, 1},
        {"redirect elsewhere, POST", true, redirect(307, "Temporary Redirect", there + "/d"),
         HttpResult::Outcome::HttpError, 307, 1},
        {"redirect elsewhere, HEAD", false, redirect(302, "Found", there + "/u"), HttpResult::Outcome::HttpError, 302,
         1},
        {"redirect on the same server", false, redirect(301, "Moved Permanently", "/novo"), HttpResult::Outcome::Ok,
         200, 2},
    };
    // Each case starts from an empty request list, answer queue and endless byte count on the same
    // server, with a new client so no state carries over.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        server.requests.clear();
        server.responses.clear();
        server.endlessSent = 0;
        k.script();
        HttpClient client;
        QElapsedTimer clock;
        clock.start();
        const HttpResult r = k.post ? client.PostForm(server.BaseUrl(), "/dijagnostika", {{"a", "1"}})
                                    : client.Head(server.BaseUrl(), "/update/index.php?f=Tivalo_r32200.zip");
        EXPECT_EQ(r.outcome, k.outcome) << r.message.toStdString();
        EXPECT_EQ(r.status, k.status);
        EXPECT_FALSE(r.timedOut);
        // The body kept is capped at 64 KB. 64 << 20 (64 MiB) bounds what the endless server may
        // have sent before the client stops reading.
        EXPECT_LE(r.body.size(), 64 * 1024);
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_LT(server.endlessSent, 64 << 20) << "the client kept reading";
        // Redirects elsewhere are not followed, so one request arrives here. The same-server
        // redirect to /novo adds a second request, which ends in 200.
        EXPECT_EQ(server.requests.size(), k.requestsHere);
        EXPECT_TRUE(elsewhere.requests.empty()) << "the request went to another server";
    }
}

TEST_F(HttpClientTest, TimeOutSettingIsCappedAtTwoMinutes)
{
    HttpClient client;
    // The client exists before the setting changes, so TimeoutMs must read the setting when
    // called; an hour is cut to 120000 ms.
    SetTimeout(3600000);
    EXPECT_EQ(client.TimeoutMs(), 120000);
    // An explicit value over two minutes is capped the same way, and one under it, 1500, is kept.
    client.SetTimeoutMs(500000);
    EXPECT_EQ(client.TimeoutMs(), 120000);
    client.SetTimeoutMs(1500);
    EXPECT_EQ(client.TimeoutMs(), 1500);
}

}  // namespace
