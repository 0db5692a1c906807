#include "framework/net/tcp_socket.h"

#include "framework/core/date.h"
#include "framework/net/socket_error.h"

#include <algorithm>
#include <limits>
#include <linux/sockios.h>
#include <sys/ioctl.h>

namespace framework {

namespace {

// The kernel's send queue is polled this often once Qt has handed it every byte.
constexpr int sendQueuePollMs = 5;

// The events carry 32-bit counts: a backlog of 3,000,000,000 bytes is reported as 2,147,483,647
// instead of turning negative.
int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max()));
}

int32_t CodeOf(QAbstractSocket::SocketError error, bool connecting) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return SocketError::OpenFailed;
    case QAbstractSocket::RemoteHostClosedError:
        return SocketError::Lost;
    case QAbstractSocket::HostNotFoundError:
        return SocketError::NameNotResolved;
    case QAbstractSocket::AddressInUseError:
        return SocketError::AddressInUse;
    case QAbstractSocket::SocketResourceError:
        return SocketError::OutOfMemory;
    case QAbstractSocket::OperationError:
    case QAbstractSocket::UnsupportedSocketOperationError:
        return SocketError::InvalidState;
    default:
        // The phase decides the rest: a network error gives 100 while connecting, but 102 on a
        // connection that already stood.
        return connecting ? SocketError::OpenFailed : SocketError::Lost;
    }
}

} // namespace

TcpSocket::TcpSocket(QObject* parent) : QObject(parent) {
    sendQueuePoll_.setInterval(sendQueuePollMs);
    connect(&sendQueuePoll_, &QTimer::timeout, this, &TcpSocket::CheckSendQueue);
    acknowledgements_.Acknowledged = [this](uint32_t bytes, double at) { OnAcknowledged(bytes, at); };
    connect(&socket_, &QTcpSocket::connected, this, &TcpSocket::OnConnected);
    connect(&socket_, &QTcpSocket::readyRead, this, &TcpSocket::Event_DataAvailable);
    connect(&socket_, &QTcpSocket::bytesWritten, this, &TcpSocket::OnBytesWritten);
    connect(&socket_, &QTcpSocket::errorOccurred, this, &TcpSocket::OnSocketError);
}

void TcpSocket::Connect() {
    if (connecting_ || socket_.state() != QAbstractSocket::UnconnectedState) {
        RaiseErrorLater(SocketError::InvalidState);
        return;
    }
    if (Port < 1 || Port > std::numeric_limits<quint16>::max()) {
        RaiseErrorLater(SocketError::InvalidPort);
        return;
    }
    // An error still queued for the previous connection must not reset this one.
    ++session_;
    lastErrorCode_ = SocketError::None;
    connecting_ = true;
    socket_.connectToHost(Address, static_cast<quint16>(Port));
}

void TcpSocket::Write(const QByteArray& data) {
    if (data.isEmpty())
        return;
    if (connecting_) {
        waiting_.append(data);
    } else if (IsConnected()) {
        // More data prolongs the batch: OnBytesWritten starts the poll again once Qt's buffer is
        // empty, so several writes can share one SendComplete.
        sendQueuePoll_.stop();
        socket_.write(data);
    } else {
        // Only the code is set; unlike a rejected Connect, this raises no Error event.
        lastErrorCode_ = SocketError::InvalidState;
        return;
    }
    sendPending_ = true;
}

void TcpSocket::Close() {
    ++session_;
    Reset();
}

QByteArray TcpSocket::Lookahead() {
    return socket_.peek(socket_.bytesAvailable());
}

QByteArray TcpSocket::Read(int64_t count) {
    return count < 0 ? socket_.readAll() : socket_.read(count);
}

bool TcpSocket::IsConnected() const {
    return socket_.state() == QAbstractSocket::ConnectedState;
}

void TcpSocket::Event_Connected() {
    if (Connected)
        Connected();
}

void TcpSocket::Event_DataAvailable() {
    if (DataAvailable)
        DataAvailable();
}

bool TcpSocket::Event_SendProgress(int32_t bytesSent, int32_t bytesLeft) {
    return SendProgress && SendProgress(bytesSent, bytesLeft);
}

void TcpSocket::Event_SendComplete(bool userAborted) {
    if (SendComplete)
        SendComplete(userAborted);
}

void TcpSocket::Event_Error() {
    if (Error)
        Error();
}

void TcpSocket::OnConnected() {
    connecting_ = false;
    handed_ = 0;
    acknowledged_ = 0;
    acknowledgements_.Start(static_cast<int>(socket_.socketDescriptor()));
    if (!waiting_.isEmpty())
        socket_.write(std::exchange(waiting_, {}));
    Event_Connected();
}

void TcpSocket::OnBytesWritten(qint64 bytes) {
    handed_ += static_cast<uint64_t>(bytes);
    if (Event_SendProgress(ClampToInt32(bytes), ClampToInt32(socket_.bytesToWrite()))) {
        // Nothing more of this batch is reported; the connection is cut outside Qt's signal emission.
        ++session_;
        sendPending_ = false;
        sendQueuePoll_.stop();
        Later([this] {
            Reset();
            sentAt_ = Now();
            Event_SendComplete(true);
        });
        return;
    }
    if (IsConnected() && socket_.bytesToWrite() == 0) {
        CompleteWhenAcknowledged();
        if (sendPending_)
            sendQueuePoll_.start();
    }
}

void TcpSocket::OnAcknowledged(uint32_t bytesAcknowledged, double acknowledgedAt) {
    acknowledged_ = bytesAcknowledged;
    acknowledgedAt_ = acknowledgedAt;
    CompleteWhenAcknowledged();
}

// The batch is complete once Qt holds none of it and the latest stamp covers every byte handed to the kernel
// (stamps come in the order of the bytes). The event is raised from the event loop, outside the reading of
// the stamps, since its handler may close the socket.
void TcpSocket::CompleteWhenAcknowledged() {
    if (!sendPending_ || !IsConnected() || socket_.bytesToWrite() > 0 ||
        acknowledged_ != static_cast<uint32_t>(handed_))
        return;
    sendPending_ = false;
    Later([this, at = acknowledgedAt_] {
        // A write made meanwhile belongs to this batch too, which then completes with that write.
        if (sendPending_)
            return;
        sentAt_ = at;
        Event_SendComplete(false);
    });
}

void TcpSocket::OnSocketError(QAbstractSocket::SocketError error) {
    Later([this, code = CodeOf(error, connecting_)] {
        // Resetting first lets the Error handler call Connect again at once; the code was worked
        // out earlier because this clears connecting_.
        Reset();
        RaiseError(code);
    });
}

// Runs from the poll timer: the batch of writes is complete once neither Qt nor the kernel holds any of it.
// Where the kernel stamps acknowledgements, the stamp of the last byte tells when, and the poll only stands
// in for a stamp that the kernel dropped (it drops them when too many wait), with the moment it saw the queue
// empty.
void TcpSocket::CheckSendQueue() {
    if (!IsConnected() || socket_.bytesToWrite() > 0) {
        sendQueuePoll_.stop();
        return;
    }
    if (KernelSendQueue() > 0)
        return;
    sendQueuePoll_.stop();
    acknowledgements_.ReadStamps();
    if (!std::exchange(sendPending_, false))
        return;
    sentAt_ = Now();
    Event_SendComplete(false);
}

// Bytes written to the kernel that the peer has not acknowledged yet.
int64_t TcpSocket::KernelSendQueue() const {
    int queued = 0;
    // A failed query counts as an empty queue, so the batch completes instead of being polled
    // forever.
    if (ioctl(static_cast<int>(socket_.socketDescriptor()), SIOCOUTQ, &queued) != 0)
        return 0;
    return queued;
}

void TcpSocket::Reset() {
    connecting_ = false;
    sendPending_ = false;
    waiting_.clear();
    sendQueuePoll_.stop();
    acknowledgements_.Stop();
    socket_.abort();
}

void TcpSocket::RaiseError(int32_t code) {
    lastErrorCode_ = code;
    Event_Error();
}

void TcpSocket::RaiseErrorLater(int32_t code) {
    Later([this, code] { RaiseError(code); });
}

// Runs an action from the event loop, outside Qt's signal emission, unless the connection it belongs to has
// been closed or replaced in the meantime.
void TcpSocket::Later(std::function<void()> action) {
    // The session is captured when the action is queued and compared when it runs. Passing this as
    // the timer's context also drops the action if the socket object is destroyed first.
    QTimer::singleShot(0, this, [this, action = std::move(action), session = session_] {
        if (session == session_)
            action();
    });
}

} // namespace framework
