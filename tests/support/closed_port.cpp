/*
 * Binds a system-chosen loopback port, reads its number and releases it on return.
 */
#include "support/closed_port.h"

#include <QTcpServer>

quint16 ClosedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}
