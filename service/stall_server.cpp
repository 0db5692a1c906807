#include "stall_server.h"

#include <QTcpSocket>

namespace {

// The promised length stays far beyond what is sent, so the answer can never be complete.
const QByteArray stalledAnswer = "HTTP/1.1 200 OK\r\n"
                                 "Content-Type: text/plain\r\n"
                                 "Content-Length: 1048576\r\n"
                                 "\r\n"
                                 "[scan]\n";

bool IsEndOfHeaders(const QByteArray& line) {
    return line == "\r\n" || line == "\n";
}

} // namespace

StallServer::StallServer(QObject* parent) : QTcpServer(parent) {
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
        }
    }
}
