#include "stall_server.h"

#include <QTcpSocket>
#include <QTimer>
#include <sys/socket.h>

namespace {

// The promised length stays far beyond what is sent, so the answer can never be complete.
const QByteArray stalledAnswer = "HTTP/1.1 200 OK\r\n"
                                 "Content-Type: text/plain\r\n"
                                 "Content-Length: 1048576\r\n"
                                 "\r\n"
                                 "[scan]\n";

// Long enough for the client to take in the first part, so that it sees a transfer cut short.
constexpr int resetDelayMs = 100;

bool IsEndOfHeaders(const QByteArray& line) {
    return line == "\r\n" || line == "\n";
}

void ResetConnection(QTcpSocket* socket) {
    const linger immediate{1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &immediate, sizeof immediate);
    socket->close();
}

} // namespace

StallServer::StallServer(bool reset, QObject* parent) : QTcpServer(parent), reset(reset) {
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

void StallServer::Answer(QTcpSocket* socket) {
    // The answer starts once the request's headers are in, and only once per connection.
    while (socket->canReadLine()) {
        if (IsEndOfHeaders(socket->readLine()) && !socket->property("answered").toBool()) {
            socket->setProperty("answered", true);
            socket->write(stalledAnswer);
            if (reset)
                QTimer::singleShot(resetDelayMs, socket, [socket] { ResetConnection(socket); });
        }
    }
}
