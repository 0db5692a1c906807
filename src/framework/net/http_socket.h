#pragma once

#include <cstdint>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

class QNetworkReply;

namespace framework {

// An HTTP client that fetches a document into a file, synchronously for its caller.
//
// Get() returns only when the transfer has ended, but keeps the event loop running meanwhile: with Yield
// set, every pending event is handled (timers, repaints, user input); without it, user input waits until
// the call returns while everything else still runs. A transfer succeeds only for a 2xx answer received
// completely (all of Content-Length, when the server gives one). The body is written to a temporary file
// beside the target and renamed over the target only on success, so a failed or partial transfer never
// leaves a half file and never touches an existing target. Failures give false and set LastErrorCode():
// a code of "framework/net/socket_error.h", or the HTTP status of an answer that was not 2xx.
class HttpSocket : public QObject {
  public:
    explicit HttpSocket(QObject* parent = nullptr);

    // The socket's own address and port, as the window's design sets them; a GET goes to its URL's host.
    QString Address;
    int32_t Port = 0;
    bool Yield = false;

    // Fetches url into targetFilePath. The request is given up when timeoutSeconds (at least 1) pass without
    // any data arriving; the period starts again whenever data arrives. Redirections to a URL of the same
    // or a safer scheme are followed.
    bool Get(const QString& url, const QString& targetFilePath, int timeoutSeconds);
    int32_t LastErrorCode() const { return lastErrorCode_; }

  private:
    int32_t Transfer(const QString& url, const QString& partFilePath, int timeoutSeconds);
    static int32_t Outcome(QNetworkReply& reply, int64_t bodyBytes);

    QNetworkAccessManager manager_;
    int32_t lastErrorCode_ = 0;
};

} // namespace framework
