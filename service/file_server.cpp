#include "file_server.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMimeDatabase>
#include <utility>

namespace {

using StatusCode = QHttpServerResponder::StatusCode;

const QString servedPrefix = QStringLiteral("/quorvane/");
const QString iniPath = QStringLiteral("/quorvane/quorvane.ini");

// A request may not step up out of the served tree, nor smuggle in a NUL byte by an escape.
bool StepsOutside(const QString& path) {
    return path.contains(QChar(0)) || path.split('/').contains("..");
}

// The kinds of file the service serves, named here so that the answer does not depend on the MIME database
// of the machine (a browser applies a stylesheet only when it comes as text/css).
QByteArray MimeTypeOf(const QString& fileName) {
    static const std::pair<const char*, const char*> known[] = {
        {".ini", "text/plain; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".html", "text/html; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
    };
    for (const auto& [extension, type] : known)
        if (fileName.endsWith(extension, Qt::CaseInsensitive))
            return type;
    return QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name().toUtf8();
}

// Statuses whose answer must not carry a body.
bool HasNoBody(int status) {
    return status < 200 || status == 204 || status == 304;
}

void Refuse(QHttpServerResponder& responder, StatusCode status, const QByteArray& text) {
    responder.write(text + '\n', "text/plain", status);
}

} // namespace

FileServer::FileServer(QString root, std::optional<int> iniStatus, QObject* parent)
    : QAbstractHttpServer(parent), root(std::move(root)), iniStatus(iniStatus) {}

bool FileServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    QHttpServerResponder responder = makeResponder(request, socket);
    const QString path = request.url().path(QUrl::FullyDecoded);
    if (request.method() != QHttpServerRequest::Method::Get)
        Refuse(responder, StatusCode::MethodNotAllowed, "only GET is served");
    else if (StepsOutside(path))
        Refuse(responder, StatusCode::Forbidden, "outside the served folder");
    else if (!path.startsWith(servedPrefix))
        Refuse(responder, StatusCode::NotFound, "not found");
    else
        Serve(path, responder);
    return true;
}

void FileServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    QHttpServerResponder responder = makeResponder(request, socket);
    Refuse(responder, StatusCode::NotFound, "not found");
}

void FileServer::Serve(const QString& path, QHttpServerResponder& responder) const {
    const QString fileName = root + (path.endsWith('/') ? path + "index.html" : path);
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        Refuse(responder, StatusCode::NotFound, "not found");
        return;
    }
    // A forced status for the settings file still carries the file, so that a client which keeps the body
    // of a failed answer is caught holding a plausible file.
    const int status = path == iniPath && iniStatus ? *iniStatus : int(StatusCode::Ok);
    responder.write(HasNoBody(status) ? QByteArray() : file.readAll(), MimeTypeOf(fileName),
                    StatusCode(status));
}
