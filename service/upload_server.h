#pragma once

#include "upload_limits.h"

#include <QTcpServer>

// Accepts speed-test uploads on loopback and hands each connection to its own receiver.
class UploadServer : public QTcpServer {
    Q_OBJECT

  public:
    explicit UploadServer(const UploadLimits& limits, QObject* parent = nullptr);

    bool Listen(quint16 port);

  private:
    bool ListenWithSmallReceiveBuffer(quint16 port);

    UploadLimits limits;
};
