/*
 * Sends one HEAD or form POST at a time and waits for it synchronously. Send joins and checks the
 * URL, builds the request, then runs a local event loop until the reply finishes or the timer
 * fires. Meanwhile, a readyRead handler copies the body up to the cap, and a redirected handler
 * lets only same-server redirects through. The result is then sorted into time-out, refused
 * redirect, HTTP error status, network error or success. Manager makes the QNetworkAccessManager
 * on first use and, for Cookies::Refuse, gives it a jar that stores and returns nothing.
 */
#include "Http.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "Busy.h"
#include "Settings.h"

namespace {

// Used when neither this client nor the settings give a positive time-out.
constexpr int FallbackTimeoutMs = 10000;
// A longer setting would hold the windows for minutes on a dead server.
constexpr int MaxTimeoutMs = 120000;
// Of a reply no more than this is read; the rest is dropped with the
// connection. The answers the tool uses are a status and a short text.
constexpr qint64 MaxReplyBytes = 64 * 1024;
// Passed to setMaximumRedirectsAllowed; a longer chain ends with TooManyRedirectsError.
constexpr int MaxRedirects = 5;

// The update client must neither keep nor send cookies.
class RefusingCookieJar : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    // An empty list for every URL keeps requests free of cookies, and returning false from
    // setCookiesFromUrl reports that nothing was stored.
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

QUrl JoinUrl(const QString& baseUrl, const QString& path)
{
    // Trailing slashes of the base are removed and a missing leading slash is added to the path,
    // so exactly one slash joins them: "srv/api//" and "check" give "srv/api/check". An empty path
    // leaves the trimmed base as it is.
    QString base = baseUrl.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QString tail = path;
    if (!tail.isEmpty() && !tail.startsWith(QLatin1Char('/')))
        tail.prepend(QLatin1Char('/'));
    return QUrl(base + tail, QUrl::TolerantMode);
}

// The diagnostic record and the update query go to the configured server
// only: a redirect is followed on the same scheme, host and port.
bool SameServer(const QUrl& a, const QUrl& b)
{
    // The default port fills in for a URL that names none, so an explicit 443 on https matches an
    // implicit one. Both URLs take the default from a's scheme; a different scheme already fails
    // the first comparison.
    const int defaultPort = a.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(defaultPort) == b.port(defaultPort);
}

// Qt's reason for a failed request, in the tool's words: Qt has only
// English texts, so the kind of error decides, as errno does for files.
QString NetworkReason(QNetworkReply::NetworkError error)
{
    using E = QNetworkReply::NetworkError;
    switch (error) {
    case E::ConnectionRefusedError: return QStringLiteral("veza odbijena");
    case E::RemoteHostClosedError: return QStringLiteral("server je zatvorio vezu");
    case E::HostNotFoundError: return QStringLiteral("ime servera nije poznato");
    case E::TimeoutError: return QStringLiteral("isteklo je vreme za uspostavljanje veze");
    case E::OperationCanceledError: return QStringLiteral("zahtev je prekinut");
    case E::SslHandshakeFailedError: return QStringLiteral("sertifikat servera nije prihvacen ili TLS nije uspeo");
    case E::TemporaryNetworkFailureError: return QStringLiteral("mreza je privremeno nedostupna");
    case E::NetworkSessionFailedError: return QStringLiteral("mrezna veza je prekinuta");
    case E::BackgroundRequestNotAllowedError: return QStringLiteral("zahtev u pozadini nije dozvoljen");
    case E::TooManyRedirectsError: return QStringLiteral("previse preusmeravanja");
    case E::InsecureRedirectError: return QStringLiteral("preusmeravanje na nezasticenu vezu");
    case E::UnknownNetworkError: return QStringLiteral("nepoznata greska mreze");
    case E::ProxyConnectionRefusedError: return QStringLiteral("proxy odbija vezu");
    case E::ProxyConnectionClosedError: return QStringLiteral("proxy je zatvorio vezu");
    case E::ProxyNotFoundError: return QStringLiteral("proxy nije pronadjen");
    case E::ProxyTimeoutError: return QStringLiteral("proxy nije odgovorio na vreme");
    case E::ProxyAuthenticationRequiredError: return QStringLiteral("proxy trazi prijavu");
    case E::UnknownProxyError: return QStringLiteral("nepoznata greska proxy-ja");
    case E::ContentAccessDenied: return QStringLiteral("pristup je odbijen");
    case E::ContentOperationNotPermittedError: return QStringLiteral("operacija nije dozvoljena");
    case E::ContentNotFoundError: return QStringLiteral("adresa ne postoji na serveru");
    case E::AuthenticationRequiredError: return QStringLiteral("server trazi prijavu");
    case E::ContentReSendError: return QStringLiteral("zahtev nije moguce ponovo poslati");
    case E::ContentConflictError: return QStringLiteral("zahtev je u sukobu sa stanjem na serveru");
    case E::ContentGoneError: return QStringLiteral("adresa vise ne postoji na serveru");
    case E::UnknownContentError: return QStringLiteral("nepoznata greska u odgovoru");
    case E::ProtocolUnknownError: return QStringLiteral("nepoznat protokol");
    case E::ProtocolInvalidOperationError: return QStringLiteral("protokol ne podrzava zahtev");
    case E::ProtocolFailure: return QStringLiteral("neispravan odgovor servera");
    case E::InternalServerError: return QStringLiteral("greska na serveru");
    case E::OperationNotImplementedError: return QStringLiteral("server ne podrzava zahtev");
    case E::ServiceUnavailableError: return QStringLiteral("servis trenutno nije dostupan");
    case E::UnknownServerError: return QStringLiteral("nepoznata greska servera");
    case E::NoError: break;
    }
    // NoError and any kind not listed above end here, with a generic text that carries the enum's
    // number.
    return QStringLiteral("greska mreze %1").arg(static_cast<int>(error));
}

// What went wrong, in the tool's words, and the kind of error in brackets.
QString NetworkErrorText(QNetworkReply::NetworkError error, const QString& host)
{
    QString text;
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        text = QStringLiteral("Server %1 odbija vezu - pokusajte kasnije.").arg(host);
        break;
    case QNetworkReply::RemoteHostClosedError:
        text = QStringLiteral("Server %1 je prekinuo vezu - pokusajte kasnije.").arg(host);
        break;
    case QNetworkReply::HostNotFoundError:
        text = QStringLiteral("Server %1 nije pronadjen - proverite vezu sa internetom!").arg(host);
        break;
    case QNetworkReply::TimeoutError:
    // An aborted request gets the same text as a time-out.
    case QNetworkReply::OperationCanceledError:
        text = QStringLiteral("Server %1 nije odgovorio na vreme.").arg(host);
        break;
    case QNetworkReply::SslHandshakeFailedError:
        text = QStringLiteral("Sigurna veza sa serverom %1 nije uspostavljena.").arg(host);
        break;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        text = QStringLiteral("Nema veze sa mrezom - proverite vezu sa internetom!");
        break;
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        text = QStringLiteral("Proxy server ne propusta vezu sa serverom %1 - proverite podesavanja mreze!").arg(host);
        break;
    default:
        text = QStringLiteral("Greska u komunikaciji sa serverom %1.").arg(host);
        break;
    }
    // The sentence for the user comes first; NetworkReason's finer text follows in brackets after
    // a blank line, for example "...kasnije.\n\n(veza odbijena)".
    return text + QStringLiteral("\n\n(") + NetworkReason(error) + QLatin1Char(')');
}

}  // namespace

HttpClient::HttpClient(Cookies cookies) : cookies_(cookies) {}

HttpClient::~HttpClient() = default;

int HttpClient::TimeoutMs() const
{
    // A positive per-client value wins over httpTimeoutMs. The result is capped, and a
    // non-positive one falls back: SetTimeoutMs(300000) gives 120000, while 0 with a settings
    // value of -1 gives 10000.
    int ms = timeoutMs_ > 0 ? timeoutMs_ : AppSettings().httpTimeoutMs;
    return ms > 0 ? std::min(ms, MaxTimeoutMs) : FallbackTimeoutMs;
}

QNetworkAccessManager& HttpClient::Manager()
{
    if (!manager_) {
        // Made once and kept, so with Cookies::Keep the cookies last across this client's
        // requests. The refusing jar is parented to the manager and goes with it.
        manager_ = std::make_unique<QNetworkAccessManager>();
        if (cookies_ == Cookies::Refuse)
            manager_->setCookieJar(new RefusingCookieJar(manager_.get()));
    }
    return *manager_;
}

QByteArray HttpClient::FormEncode(const QByteArray& value)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    // In the worst case every byte becomes %XX, which is three bytes.
    out.reserve(value.size() * 3);
    for (char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        // Letters, digits and * - . _ pass unchanged and a space becomes '+'. Every other byte,
        // each byte of a multibyte character included, becomes uppercase %XX: "a b&" gives
        // "a+b%26".
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
            c == '-' || c == '.' || c == '_') {
            out.append(ch);
        } else if (c == ' ') {
            out.append('+');
        } else {
            out.append('%');
            out.append(hex[c >> 4]);
            out.append(hex[c & 0x0F]);
        }
    }
    return out;
}

QByteArray HttpClient::EncodeForm(const FormFields& fields)
{
    QByteArray body;
    for (const auto& [name, value] : fields) {
        // The separator goes before every field but the first; an empty list of fields gives an
        // empty body.
        if (!body.isEmpty())
            body.append('&');
        body.append(FormEncode(name));
        body.append('=');
        body.append(FormEncode(value));
    }
    return body;
}

HttpResult HttpClient::PostForm(const QString& baseUrl, const QString& path, const FormFields& fields)
{
    return Send(Verb::Post, baseUrl, path, EncodeForm(fields));
}

HttpResult HttpClient::Head(const QString& baseUrl, const QString& path)
{
    return Send(Verb::Head, baseUrl, path, {});
}

HttpResult HttpClient::Send(Verb verb, const QString& baseUrl, const QString& path, const QByteArray& body)
{
    HttpResult result;
    const QUrl url = JoinUrl(baseUrl, path);
    const QString scheme = url.scheme().toLower();
    // Only http or https URLs with a host are sent. Anything else returns the default NetworkError
    // result with status 0, without any network traffic.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        result.message = QStringLiteral("Neispravna adresa servera: %1").arg(baseUrl + path);
        return result;
    }

    QNetworkRequest request(url);
    request.setRawHeader("Accept", AcceptHeader);
    request.setRawHeader("User-Agent", UserAgentHeader);
    if (verb == Verb::Post)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));

    // With UserVerifiedRedirectPolicy each redirect waits for redirectAllowed, which the
    // redirected handler emits only for the same server.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxRedirects);

    QNetworkAccessManager& manager = Manager();
    // The unique_ptr owns the reply, so it is deleted on every return from Send.
    std::unique_ptr<QNetworkReply> reply(verb == Verb::Post ? manager.post(request, body) : manager.head(request));
    // Limits how much Qt buffers ahead of the reads, so a large reply does not pile up in memory.
    reply->setReadBufferSize(MaxReplyBytes);

    const int timeout = TimeoutMs();
    bool timedOut = false;
    bool cut = false;  // the reply was ended here: body long enough, or a redirect refused
    QUrl refusedTarget;
    // Takes what has arrived, up to the limit; at the limit the rest is dropped.
    const auto take = [&] {
        if (cut)
            return;
        // Reads only what still fits: with 60000 bytes already held, at most 5536 more are taken.
        result.body += reply->read(MaxReplyBytes - result.body.size());
        // Aborting at the cap ends the transfer early; cut tells the later checks that the error
        // this abort causes is not a failure.
        if (result.body.size() >= MaxReplyBytes && !reply->isFinished()) {
            cut = true;
            reply->abort();
        }
    };
    // The handlers see this call's locals: they must not outlive it.
    struct Connections {
        std::vector<QMetaObject::Connection> list;
        // Locals are destroyed in reverse order, so these connections are cut before reply is
        // deleted, and take and redirected cannot run on captured locals that are gone.
        ~Connections()
        {
            for (const auto& c : list)
                QObject::disconnect(c);
        }
    } connections;
    const auto redirected = [&](const QUrl& target) {
        if (SameServer(url, target)) {
            emit reply->redirectAllowed();
            return;
        }
        refusedTarget = target;
        cut = true;
        // The redirect status is saved here because the branch for a refused redirect returns
        // before the status is read again.
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->abort();
    };
    connections.list.push_back(QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), take));
    connections.list.push_back(QObject::connect(reply.get(), &QNetworkReply::redirected, reply.get(), redirected));
    // A reply that is already finished needs no loop; the same check is repeated after the timer
    // starts.
    if (!reply->isFinished()) {
        const BusyScope busy;
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        // Both finished and the timer quit the loop; timedOut records which of them did.
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        timer.start(timeout);
        // The windows must not react while the request runs, as during a
        // printer exchange; only network and timer events are processed.
        if (!reply->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    // A time-out counts only while the reply is unfinished; a reply that finished in the same pass
    // is handled as an answer. The partial body is dropped.
    if (timedOut && !reply->isFinished()) {
        reply->abort();
        result.body.clear();
        result.timedOut = true;
        result.message = QStringLiteral("Server %1 nije odgovorio u roku od %2 ms.").arg(url.host()).arg(timeout);
        return result;
    }

    // A refused redirect becomes an HTTP error whose message names the target without user info or
    // query.
    if (!refusedTarget.isEmpty()) {
        result.outcome = HttpResult::Outcome::HttpError;
        result.body.clear();
        result.message = QStringLiteral("HTTP %1: server preusmerava zahtev na %2; zahtev nije ponovljen.")
                             .arg(result.status)
                             .arg(refusedTarget.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
        return result;
    }

    // A last read takes data that arrived after the final readyRead; it does nothing once cut is
    // set.
    take();
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status attribute, as when no HTTP answer came, status stays 0.
    result.status = statusAttr.isValid() ? statusAttr.toInt() : 0;
    // Any status of 300 or more is an HttpError whatever reply->error() says, and the body kept is
    // the server's error text.
    if (result.status >= 300) {
        // A redirect not followed is no more an answer than an error status.
        result.outcome = HttpResult::Outcome::HttpError;
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        result.message = QStringLiteral("HTTP %1 %2").arg(result.status).arg(reason).trimmed();
    } else if (reply->error() != QNetworkReply::NoError && !(cut && result.status > 0)) {
        result.outcome = HttpResult::Outcome::NetworkError;
        result.message = NetworkErrorText(reply->error(), url.host());
    } else {
        result.outcome = HttpResult::Outcome::Ok;
    }
    return result;
}
