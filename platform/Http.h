#pragma once
// A small synchronous HTTP client for the two conversations with the maker's
// servers (the diagnostic report and the update check). Each request runs in
// a local event loop that ignores user input, so the windows stay blocked as
// during a printer exchange, and ends at the latest after the time-out of the
// settings (httpTimeoutMs, at most two minutes) so that a dead server cannot
// freeze the tool. No more than 64 KB of a reply is read, and redirects are
// followed only on the same server.
#include <QByteArray>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

class QNetworkAccessManager;
class QNetworkRequest;

struct HttpResult {
    enum class Outcome {
        Ok,            // a success status
        HttpError,     // the server answered with an error status, or a redirect to another server
        NetworkError,  // no answer: refused, host not found, time-out, broken off
    };
    Outcome outcome = Outcome::NetworkError;
    int status = 0;        // HTTP status code, 0 when the server never answered
    QByteArray body;       // reply body, at most its first 64 KB; for an HTTP error the server's error text
    QString message;       // what went wrong (empty for Ok)
    bool timedOut = false;

    bool IsOk() const { return outcome == Outcome::Ok; }
    bool IsHttpError() const { return outcome == Outcome::HttpError; }
    bool IsNetworkError() const { return outcome == Outcome::NetworkError; }
};

// Form fields in the order they are sent; names and values are bytes as the
// tool holds them (narrow texts), percent-encoded as they are.
using FormFields = std::vector<std::pair<QByteArray, QByteArray>>;

class HttpClient {
public:
    enum class Cookies {
        Keep,    // cookies the server sets go with this client's later requests
        Refuse,  // no cookie is stored or sent
    };

    static constexpr const char* AcceptHeader = "text/html, */*";
    static constexpr const char* UserAgentHeader =
        "Mozilla/5.0 (Windows NT 6.1; rv:29.0) Gecko/20100101 Firefox/29.0";

    explicit HttpClient(Cookies cookies = Cookies::Keep);
    virtual ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // POST of an application/x-www-form-urlencoded body to baseUrl + path.
    virtual HttpResult PostForm(const QString& baseUrl, const QString& path, const FormFields& fields);
    // HEAD of baseUrl + path (path may carry a query).
    virtual HttpResult Head(const QString& baseUrl, const QString& path);

    // Overrides the settings' time-out for this client; 0 goes back to the
    // settings. Either is capped at 120 s.
    void SetTimeoutMs(int ms) { timeoutMs_ = ms; }
    int TimeoutMs() const;

    // Fields joined by "&", each name and value form-encoded.
    static QByteArray EncodeForm(const FormFields& fields);
    static QByteArray FormEncode(const QByteArray& value);

private:
    enum class Verb { Head, Post };
    HttpResult Send(Verb verb, const QString& baseUrl, const QString& path, const QByteArray& body);
    QNetworkAccessManager& Manager();

    Cookies cookies_;
    int timeoutMs_ = 0;
    // Made at the first request, when the application object surely exists.
    std::unique_ptr<QNetworkAccessManager> manager_;
};
