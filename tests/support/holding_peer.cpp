#include "support/holding_peer.h"

#include "framework/core/date.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The least the kernel allows is about this much; it doubles the figure for its own bookkeeping.
constexpr int receiveBufferBytes = 4096;

} // namespace

HoldingPeer::HoldingPeer() {
    listening_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Set before listening, so that the accepted connection advertises a small window from its first packet.
    setsockopt(listening_, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listening_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        listen(listening_, 1) == 0 &&
        getsockname(listening_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port_ = ntohs(address.sin_port);
}

HoldingPeer::~HoldingPeer() {
    if (connection_ >= 0)
        close(connection_);
    close(listening_);
}

HoldingPeer::Reading HoldingPeer::Read(qint64 count) {
    Reading reading;
    if (connection_ < 0)
        connection_ = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
    reading.begun = framework::Now();
    char buffer[65536];
    while (reading.bytes.size() < count) {
        const ssize_t received = recv(connection_, buffer, sizeof buffer, 0);
        if (received <= 0)
            break;
        reading.bytes.append(buffer, received);
        reading.ended = framework::Now();
    }
    return reading;
}
