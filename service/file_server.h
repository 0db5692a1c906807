#pragma once

#include <optional>
#include <QAbstractHttpServer>
#include <QString>

// Serves the files of the root folder's quorvane/ tree over HTTP: the default settings file, the rotating
// pages, the final page and the help page.
class FileServer : public QAbstractHttpServer {
    Q_OBJECT

  public:
    FileServer(QString root, std::optional<int> iniStatus, QObject* parent = nullptr);

  protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

  private:
    void Serve(const QString& path, QHttpServerResponder& responder) const;

    QString root;
    std::optional<int> iniStatus;
};
