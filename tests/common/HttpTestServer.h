#pragma once
// A tiny HTTP server on 127.0.0.1 for tests: records every request it gets
// and answers from a script. It lives in the test's thread, so it is served
// by the local event loop of the synchronous client under test. It closes
// itself after a minute at the latest, and on destruction. With TLS it
// serves https under a self-signed certificate for 127.0.0.1 that a test
// trusts through a TrustGuard.
#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class HttpTestServer {
public:
    struct Request {
        QByteArray method;
        QByteArray target;                     // path and query as sent
        QMap<QByteArray, QByteArray> headers;  // names in lower case
        QByteArray body;
        QByteArray Header(const QByteArray& name) const { return headers.value(name.toLower()); }
    };
    struct Response {
        int status = 200;
        QByteArray reason = "OK";
        std::vector<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        bool endless = false;  // after the headers, body bytes until the client hangs up
    };

    std::vector<Request> requests;
    // Answers in order; when they run out, "200 OK" with an empty body.
    std::deque<Response> responses;
    // Accept connections and read requests but never answer.
    bool silent = false;
    // Body bytes an endless answer has handed to the network so far.
    qint64 endlessSent = 0;
    // Answer this many milliseconds after the request has arrived.
    int delayMs = 0;

    explicit HttpTestServer(bool tls = false) : tls_(tls)
    {
        if (tls) {
            auto ssl = std::make_unique<QSslServer>();
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.setLocalCertificate(Certificate());
            config.setPrivateKey(QSslKey(QByteArray(KeyPem), QSsl::Ec));
            ssl->setSslConfiguration(config);
            server_ = std::move(ssl);
        } else {
            server_ = std::make_unique<QTcpServer>();
        }
        server_->listen(QHostAddress::LocalHost, 0);
        // Emitted once a connection is ready for use: for TLS after the handshake.
        QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, server_.get(), [this] { Accept(); });
        guard_.setSingleShot(true);
        QObject::connect(&guard_, &QTimer::timeout, server_.get(), [this] { Stop(); });
        guard_.start(60000);
    }
    ~HttpTestServer() { Stop(); }

    bool IsListening() const { return server_->isListening(); }
    quint16 Port() const { return server_->serverPort(); }
    QString BaseUrl() const { return QStringLiteral("%1://127.0.0.1:%2").arg(tls_ ? "https" : "http").arg(Port()); }

    static QSslCertificate Certificate() { return QSslCertificate(QByteArray(CertPem), QSsl::Pem); }

    // Trusts the test certificate process-wide while the guard lives.
    struct TrustGuard {
        QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
        TrustGuard()
        {
            QSslConfiguration config = saved;
            config.addCaCertificate(Certificate());
            QSslConfiguration::setDefaultConfiguration(config);
        }
        ~TrustGuard() { QSslConfiguration::setDefaultConfiguration(saved); }
    };

    void Answer(int status, QByteArray reason, QByteArray body = {},
                std::vector<std::pair<QByteArray, QByteArray>> headers = {})
    {
        responses.push_back({status, std::move(reason), std::move(headers), std::move(body)});
    }
    // "200 OK" whose body never ends (stopped after 4 GB, as a last guard).
    void AnswerEndless() { responses.push_back({200, "OK", {}, {}, true}); }

    // A base URL on which nothing listens (connection refused).
    static QString RefusingBaseUrl()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return QStringLiteral("http://127.0.0.1:%1").arg(port);
    }

private:
    void Accept()
    {
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            sockets_.push_back(socket);
            QObject::connect(socket, &QTcpSocket::readyRead, server_.get(), [this, socket] { Read(socket); });
            if (socket->bytesAvailable() > 0)
                Read(socket);
        }
    }

    void Read(QTcpSocket* socket)
    {
        QByteArray& buffer = buffers_[socket];
        buffer.append(socket->readAll());
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            Request request;
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.target = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
            }
            const qsizetype length = request.headers.value("content-length", "0").toLongLong();
            if (buffer.size() < end + 4 + length)
                return;
            request.body = buffer.mid(end + 4, length);
            buffer.remove(0, end + 4 + length);
            requests.push_back(request);
            if (silent)
                continue;
            if (delayMs > 0)
                QTimer::singleShot(delayMs, socket, [this, socket, request] { Respond(socket, request); });
            else
                Respond(socket, request);
        }
    }

    void Respond(QTcpSocket* socket, const Request& request)
    {
        Response response;
        if (!responses.empty()) {
            response = responses.front();
            responses.pop_front();
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + response.reason + "\r\n";
        for (const auto& [name, value] : response.headers)
            out += name + ": " + value + "\r\n";
        if (response.endless) {  // a hostile server: a body even after HEAD
            out += "Connection: close\r\n\r\n";
            socket->write(out);
            Stream(socket);
            QObject::connect(socket, &QTcpSocket::bytesWritten, server_.get(), [this, socket] { Stream(socket); });
            return;
        }
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n";
        if (request.method != "HEAD")
            out += response.body;
        socket->write(out);
        socket->disconnectFromHost();
    }

    // Keeps a little ahead of the network with body bytes.
    void Stream(QTcpSocket* socket)
    {
        static const QByteArray chunk(64 * 1024, 'x');
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * chunk.size() &&
               endlessSent < (qint64(4) << 30)) {
            socket->write(chunk);
            endlessSent += chunk.size();
        }
    }

    void Stop()
    {
        guard_.stop();
        server_->close();
        for (const QPointer<QTcpSocket>& socket : sockets_)
            if (socket)
                socket->abort();
    }

    static constexpr const char* CertPem = R"(-----BEGIN CERTIFICATE-----
MIIBTzCB9qADAgECAhR+tFc25nsO/wyMbr0jblS0edWNGDAKBggqhkjOPQQDAjAU
MRIwEAYDVQQDDAkxMjcuMC4wLjEwIBcNMDAwMTAxMDAwMDAwWhgPMjA5OTEyMzEw
MDAwMDBaMBQxEjAQBgNVBAMMCTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49
AwEHA0IABImCsgQaxUEmqxAFPN2u9lbFR23Qkb8UvK/fpdV4TmBPotoN/cUTEqpq
ryhfS4vTNg1oDPiV6qNKB8sVSgq4zLKjJDAiMA8GA1UdEwEB/wQFMAMBAf8wDwYD
VR0RBAgwBocEfwAAATAKBggqhkjOPQQDAgNIADBFAiEA3Kxl/OSn/lWlnEU3EUsb
rritA8Sv83vjbt2gN0svri8CICSWIhLQgvV2WCYPXXIHGJuig5tT5wCYuxZJPeTI
UqMj
-----END CERTIFICATE-----)";
    static constexpr const char* KeyPem = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgptpMJu/0MPFOLoJO
u9d6Kbo/oy+KIFNbcTHFz8bZjY+hRANCAASJgrIEGsVBJqsQBTzdrvZWxUdt0JG/
FLyv36XVeE5gT6LaDf3FExKqaq8oX0uL0zYNaAz4leqjSgfLFUoKuMyy
-----END PRIVATE KEY-----)";

    bool tls_;
    std::unique_ptr<QTcpServer> server_;
    QTimer guard_;
    std::vector<QPointer<QTcpSocket>> sockets_;
    std::map<QTcpSocket*, QByteArray> buffers_;
};
