#pragma once

#include "framework/net/send_acknowledgements.h"

#include <cstdint>
#include <functional>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

namespace framework {

// A TCP client socket driven by events.
//
// Writes are accepted while the connection is still being opened; they are held and sent, in order, once it
// stands. SendProgress reports the bytes handed to the system since the previous report. SendComplete comes
// once everything written so far has left this machine: Qt's buffer is drained and the peer has acknowledged
// every byte, and SentAt() tells when it acknowledged the last one. A measured upload speed therefore
// measures the network, not the local buffers nor how soon the event loop got round to the end. Failures
// arrive as the Error event with LastErrorCode() set to one of the codes in "framework/net/socket_error.h";
// all events come from the event loop.
//
// The class is meant to be derived from: each event is raised by a public virtual Event_ operation, which a
// subclass may override to handle the event itself.
class TcpSocket : public QObject {
  public:
    explicit TcpSocket(QObject* parent = nullptr);

    QString Address;
    int32_t Port = 0;

    // Opens the connection to Address:Port; Connected or Error follows.
    void Connect();
    // Sends data; while connecting, the data waits for the connection. On a socket that is neither
    // connecting nor connected the data is dropped and LastErrorCode() becomes 106.
    void Write(const QByteArray& data);
    // Ends the connection at once; data that has not been sent yet is dropped. No event follows.
    void Close();
    // The received bytes waiting to be read, without consuming them.
    QByteArray Lookahead();
    // Takes up to count received bytes (all of them when count is negative).
    QByteArray Read(int64_t count = -1);
    int32_t LastErrorCode() const { return lastErrorCode_; }
    bool IsConnected() const;
    // The date-time value at which the batch of the last SendComplete had gone: the instant the kernel
    // stamped on the peer's acknowledgement of its last byte, or, where the system stamps none, the moment
    // the empty send queue was seen. 0 before the first SendComplete.
    double SentAt() const { return sentAt_; }

    std::function<void()> Connected;
    std::function<void()> DataAvailable;
    // Returning true abandons the data not yet sent: the connection is cut and SendComplete(true) follows.
    std::function<bool(int32_t bytesSent, int32_t bytesLeft)> SendProgress;
    std::function<void(bool userAborted)> SendComplete;
    std::function<void()> Error;

    virtual void Event_Connected();
    virtual void Event_DataAvailable();
    virtual bool Event_SendProgress(int32_t bytesSent, int32_t bytesLeft);
    virtual void Event_SendComplete(bool userAborted);
    virtual void Event_Error();

  private:
    void OnConnected();
    void OnBytesWritten(qint64 bytes);
    void OnSocketError(QAbstractSocket::SocketError error);
    void OnAcknowledged(uint32_t bytesAcknowledged, double acknowledgedAt);
    void CompleteWhenAcknowledged();
    void CheckSendQueue();
    int64_t KernelSendQueue() const;
    void Reset();
    void RaiseError(int32_t code);
    void RaiseErrorLater(int32_t code);
    void Later(std::function<void()> action);

    QTcpSocket socket_;
    SendAcknowledgements acknowledgements_;
    // Bytes handed to the kernel on this connection, and of them the bytes acknowledged by the latest stamp.
    uint64_t handed_ = 0;
    uint32_t acknowledged_ = 0;
    double acknowledgedAt_ = 0;
    double sentAt_ = 0;
    QTimer sendQueuePoll_;
    QByteArray waiting_;
    bool connecting_ = false;
    bool sendPending_ = false;
    int32_t lastErrorCode_ = 0;
    uint64_t session_ = 0;
};

} // namespace framework
