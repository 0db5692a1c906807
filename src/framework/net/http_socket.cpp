/*
 * Get() downloads into a part file beside the target and renames it only after Transfer() reports
 * success. Transfer() runs a local event loop in which arriving data is stored and a silence timer
 * restarted, until the reply finishes or is aborted. Outcome() then turns the reply's status,
 * error and length into one code.
 */
#include "framework/net/http_socket.h"

#include "framework/net/socket_error.h"
#include "framework/widgets/nested_events.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <QEventLoop>
#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace framework {

namespace {

bool IsSuccessStatus(int status) {
    return status >= 200 && status <= 299;
}

// Gives 0 when no HTTP answer came, as the attribute is then invalid.
int StatusOf(const QNetworkReply& reply) {
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// For errors without a code of their own, an answer already begun means that the connection was
// lost, none that it was never opened.
int32_t CodeOf(QNetworkReply::NetworkError error, bool answered) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return SocketError::OpenFailed;
    case QNetworkReply::HostNotFoundError:
        return SocketError::NameNotResolved;
    case QNetworkReply::TimeoutError:
        return SocketError::TimedOut;
    case QNetworkReply::RemoteHostClosedError:
        return SocketError::Lost;
    default:
        return answered ? SocketError::Lost : SocketError::OpenFailed;
    }
}

// Moves the finished download over the target in one step, replacing a file that is already there.
bool ReplaceFile(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

HttpSocket::HttpSocket(QObject* parent) : QObject(parent) {}

bool HttpSocket::Get(const QString& url, const QString& targetFilePath, int timeoutSeconds) {
    // Transfer() has closed this file by the time it returns, so it can be renamed or removed
    // here.
    const QString partFilePath = targetFilePath + ".part";
    lastErrorCode_ = Transfer(url, partFilePath, timeoutSeconds);
    if (lastErrorCode_ == SocketError::None && !ReplaceFile(partFilePath, targetFilePath))
        lastErrorCode_ = SocketError::FileError;
    if (lastErrorCode_ != SocketError::None)
        QFile::remove(partFilePath);
    return lastErrorCode_ == SocketError::None;
}

// Runs one request to its end, storing a 2xx body in partFilePath; the result is the failure's code, or
// None. Bodies of other answers (error pages, redirections on the way) are not stored.
int32_t HttpSocket::Transfer(const QString& url, const QString& partFilePath, int timeoutSeconds) {
    QFile body(partFilePath);
    if (!body.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return SocketError::FileError;

    QNetworkRequest request{QUrl(url)};
    // The body's length must be comparable with Content-Length, so no compressed transfer.
    request.setRawHeader("Accept-Encoding", "identity");
    std::unique_ptr<QNetworkReply> reply(manager_.get(request));

    QEventLoop loop;
    QTimer silence;
    silence.setSingleShot(true);
    silence.setInterval(std::max(timeoutSeconds, 1) * 1000);
    bool timedOut = false;
    bool storeFailed = false;
    int64_t bodyBytes = 0;

    connect(&silence, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] { silence.start(); });
    const auto store = [&] {
        // An aborted reply is closed and can no longer be read.
        if (!reply->isOpen())
            return;
        const QByteArray data = reply->readAll();
        // The data is read even when it is not kept, so that bodies of other answers do not pile
        // up in the reply.
        if (data.isEmpty() || storeFailed || !IsSuccessStatus(StatusOf(*reply)))
            return;
        bodyBytes += data.size();
        if (body.write(data) != data.size()) {
            storeFailed = true;
            reply->abort();
        }
    };
    connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        silence.start();
        store();
    });
    connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);

    silence.start();
    // A reply that has already finished would not emit its signal again, and the loop would never
    // quit.
    if (!reply->isFinished()) {
        const NestedEvents nested;
        loop.exec(Yield ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    // Takes whatever was still unread when the reply finished.
    store();

    // Checked before the reply's own error, because abort() makes that a mere cancellation.
    if (timedOut)
        return SocketError::TimedOut;
    if (storeFailed || !body.flush())
        return SocketError::FileError;
    return Outcome(*reply, bodyBytes);
}

// The HTTP status goes first: Qt also reports an error for answers such as 404, which would
// otherwise hide the number.
int32_t HttpSocket::Outcome(QNetworkReply& reply, int64_t bodyBytes) {
    const int status = StatusOf(reply);
    if (status != 0 && !IsSuccessStatus(status))
        return status;
    if (reply.error() != QNetworkReply::NoError)
        return CodeOf(reply.error(), status != 0);
    if (status == 0)
        return SocketError::OpenFailed;
    const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
    // With 1000 bytes announced and 600 stored the transfer counts as lost; without the header the
    // length is not checked.
    if (length.isValid() && length.toLongLong() != bodyBytes)
        return SocketError::Lost;
    return SocketError::None;
}

} // namespace framework
