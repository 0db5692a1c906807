#pragma once

#include "upload_limits.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTimer>

class QTcpSocket;

// Receives one speed-test upload: the 21-byte header (length, digest length, MD5 digest), then the file.
// It prints one line when the upload is complete, or when the connection ends before that.
class UploadReceiver : public QObject {
    Q_OBJECT

  public:
    UploadReceiver(QTcpSocket* socket, const UploadLimits& limits, QObject* parent);

  private:
    void ReadAtRate();
    qint64 Consume(qint64 budget);
    void Take(const QByteArray& bytes);
    void TakeFile(QByteArrayView bytes);
    void ReportComplete();
    void ReportIncomplete();
    void Cut();
    void PeerClosed();
    void FinishWhenDrained();
    std::optional<qint64> CutAt() const;
    bool ResetsAtCut() const;
    void StartRecording();
    void ReportRecording();

    QTcpSocket* socket;
    UploadLimits limits;
    QByteArray header;
    qint64 length = 0;
    qint64 received = 0;
    qint64 total = 0;
    QCryptographicHash md5{QCryptographicHash::Md5};
    QElapsedTimer clock;
    QElapsedTimer rateClock;
    double allowance = 0;
    QTimer rateTimer;
    bool reported = false;
    bool cut = false;
    bool peerClosed = false;
    QFile recording;
};
