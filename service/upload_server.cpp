#include "upload_server.h"

#include "upload_receiver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <QTcpSocket>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int smallReceiveBuffer = 16 * 1024;

} // namespace

UploadServer::UploadServer(const UploadLimits& limits, QObject* parent) : QTcpServer(parent), limits(limits) {
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = nextPendingConnection())
            new UploadReceiver(socket, this->limits, this);
    });
}

bool UploadServer::Listen(quint16 port) {
    if (limits.rate > 0)
        return ListenWithSmallReceiveBuffer(port);
    return listen(QHostAddress::LocalHost, port);
}

// The receive buffer must be small before the listening socket accepts, so that every connection starts with
// a small window and the sender's queue, not our kernel, holds what we have not read yet.
bool UploadServer::ListenWithSmallReceiveBuffer(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const int reuse = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &smallReceiveBuffer, sizeof smallReceiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0 || !setSocketDescriptor(fd)) {
        ::close(fd);
        return false;
    }
    return true;
}
