#pragma once

#include <QTcpServer>

// Answers every HTTP request with its headers and the first part of its body, then sends nothing more and
// keeps the connection open, so that a client's time-out is what ends the transfer. With reset set, the
// connection is reset shortly after that first part instead.
class StallServer : public QTcpServer {
    Q_OBJECT

  public:
    explicit StallServer(bool reset, QObject* parent = nullptr);

  private:
    void Answer(QTcpSocket* socket);

    bool reset;
};
