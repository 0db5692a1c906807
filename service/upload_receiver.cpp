#include "upload_receiver.h"

#include "output_line.h"

#include <algorithm>
#include <QTcpSocket>
#include <QtEndian>
#include <sys/socket.h>

namespace {

constexpr qsizetype headerSize = 21;
constexpr char digestLength = 16;
constexpr qint64 rateReadBufferSize = 16 * 1024;
constexpr int rateTickMs = 5;
// The most that a rated reader may take at once after a pause of the sender, in seconds of its rate.
constexpr double rateBurstSeconds = 0.05;

void ResetOnClose(QTcpSocket* socket) {
    const linger immediate{1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &immediate, sizeof immediate);
}

} // namespace

UploadReceiver::UploadReceiver(QTcpSocket* socket, const UploadLimits& limits, QObject* parent)
    : QObject(parent), socket(socket), limits(limits) {
    socket->setParent(this);
    StartRecording();
    connect(socket, &QTcpSocket::disconnected, this, &UploadReceiver::PeerClosed);
    if (limits.rate > 0) {
        // A small buffer on our side makes the sender's queue fill, so that its measured speed is our rate.
        socket->setReadBufferSize(rateReadBufferSize);
        rateTimer.setTimerType(Qt::PreciseTimer);
        connect(&rateTimer, &QTimer::timeout, this, &UploadReceiver::ReadAtRate);
        rateClock.start();
        rateTimer.start(rateTickMs);
    } else {
        connect(socket, &QTcpSocket::readyRead, this, [this] { Consume(this->socket->bytesAvailable()); });
    }
    Consume(limits.rate > 0 ? 0 : socket->bytesAvailable());
}

void UploadReceiver::ReadAtRate() {
    const double seconds = double(rateClock.nsecsElapsed()) / 1e9;
    rateClock.restart();
    const double burst = std::max(1.0, double(limits.rate) * rateBurstSeconds);
    allowance = std::min(burst, allowance + double(limits.rate) * seconds);
    allowance -= double(Consume(qint64(allowance)));
    FinishWhenDrained();
}

// Reads at most budget bytes (all waiting bytes once the upload is over), stopping at the cut.
qint64 UploadReceiver::Consume(qint64 budget) {
    if (reported)
        budget = socket->bytesAvailable();
    const std::optional<qint64> cutAt = cut ? std::nullopt : CutAt();
    if (cutAt)
        budget = std::min(budget, *cutAt - total);
    const QByteArray bytes = budget > 0 ? socket->read(budget) : QByteArray();
    Take(bytes);
    if (cutAt && total >= *cutAt && !reported)
        Cut();
    return bytes.size();
}

void UploadReceiver::Take(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return;
    if (!clock.isValid())
        clock.start();
    total += bytes.size();
    if (recording.isOpen())
        recording.write(bytes);
    if (reported)
        return;
    const qsizetype headerPart = std::min(headerSize - header.size(), bytes.size());
    header.append(bytes.left(headerPart));
    if (header.size() < headerSize)
        return;
    if (headerPart > 0)
        length = qFromLittleEndian<quint32>(header.constData());
    TakeFile(QByteArrayView(bytes).sliced(headerPart));
}

void UploadReceiver::TakeFile(QByteArrayView bytes) {
    const QByteArrayView filePart = bytes.first(std::min(qint64(bytes.size()), length - received));
    md5.addData(filePart);
    received += filePart.size();
    if (received == length)
        ReportComplete();
}

void UploadReceiver::ReportComplete() {
    const bool digestMatches = header.at(4) == digestLength && header.sliced(5) == md5.result();
    PrintLine(QString("upload length=%1 md5=%2 seconds=%3")
                  .arg(length)
                  .arg(digestMatches ? "ok" : "bad")
                  .arg(double(clock.nsecsElapsed()) / 1e9, 0, 'f', 3));
    reported = true;
}

void UploadReceiver::ReportIncomplete() {
    if (reported)
        return;
    reported = true;
    if (header.size() < headerSize)
        PrintLine(QString("upload incomplete header received=%1").arg(header.size()));
    else
        PrintLine(QString("upload incomplete length=%1 received=%2").arg(length).arg(received));
}

// Ends the connection in the middle of the upload: a reset at once, or an orderly close of our side after
// which whatever the peer still sends is read and dropped until it closes too.
void UploadReceiver::Cut() {
    ReportIncomplete();
    cut = true;
    if (ResetsAtCut()) {
        rateTimer.stop();
        ResetOnClose(socket);
        socket->abort();
        deleteLater();
        return;
    }
    ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
}

void UploadReceiver::PeerClosed() {
    peerClosed = true;
    if (limits.rate == 0)
        Consume(socket->bytesAvailable());
    FinishWhenDrained();
}

// Bytes that arrived before the peer closed still count, so a rated reader finishes only once they are read.
void UploadReceiver::FinishWhenDrained() {
    if (!peerClosed || socket->bytesAvailable() > 0)
        return;
    ReportIncomplete();
    ReportRecording();
    rateTimer.stop();
    deleteLater();
}

std::optional<qint64> UploadReceiver::CutAt() const {
    if (limits.closeAfter && limits.resetAfter)
        return std::min(*limits.closeAfter, *limits.resetAfter);
    return limits.closeAfter ? limits.closeAfter : limits.resetAfter;
}

bool UploadReceiver::ResetsAtCut() const {
    return limits.resetAfter && (!limits.closeAfter || *limits.resetAfter <= *limits.closeAfter);
}

// Each connection gets its own file, named by the peer's port, which no other open connection shares.
void UploadReceiver::StartRecording() {
    if (limits.recordFolder.isEmpty())
        return;
    recording.setFileName(QString("%1/upload-%2.bin").arg(limits.recordFolder).arg(socket->peerPort()));
    if (!recording.open(QIODevice::WriteOnly | QIODevice::Truncate))
        PrintLine(QString("upload cannot record file=%1").arg(recording.fileName()));
}

// Once the peer has closed, every byte it sent is in the file.
void UploadReceiver::ReportRecording() {
    if (!recording.isOpen())
        return;
    recording.close();
    PrintLine(QString("recorded total=%1 file=%2").arg(total).arg(recording.fileName()));
}
