/*
 * Runs an HTTP server and an upload server side by side in one Qt event loop. The options are
 * parsed first, then HTTP starts listening, then uploads. Bad options end the process with 2 and a
 * failed listen with 1, before any port is announced.
 */
#include "file_server.h"
#include "output_line.h"
#include "service_options.h"
#include "stall_server.h"
#include "upload_server.h"

#include <cstdio>
#include <QCoreApplication>
#include <QHostAddress>

namespace {

// Starts the HTTP side and gives its port, or 0 when it cannot listen.
quint16 ListenHttp(const ServiceOptions& options, QObject* parent) {
    // Either flag puts the stalling server in place of the file server, so root and iniStatus then
    // have no effect.
    if (options.stall || options.reset) {
        auto* server = new StallServer(options.reset, parent);
        return server->listen(QHostAddress::LocalHost, options.httpPort) ? server->serverPort() : 0;
    }
    auto* server = new FileServer(options.root, options.iniStatus, parent);
    return server->listen(QHostAddress::LocalHost, options.httpPort);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    application.setApplicationName("quorvane-service");
    const std::optional<ServiceOptions> options = ParseServiceOptions(application.arguments());
    if (!options)
        return 2;

    const quint16 httpPort = ListenHttp(*options, &application);
    if (httpPort == 0) {
        std::fprintf(stderr, "quorvane-service: cannot listen for HTTP on port %u\n", options->httpPort);
        return 1;
    }
    auto* uploads = new UploadServer(
        {options->rate, options->closeAfter, options->resetAfter, options->recordFolder}, &application);
    if (!uploads->Listen(options->tcpPort)) {
        std::fprintf(stderr, "quorvane-service: cannot listen for uploads on port %u\n", options->tcpPort);
        return 1;
    }
    // Comes after both listens succeed and gives the bound ports, so a requested port 0 appears as
    // the one the system picked.
    PrintLine(QString("listening http=%1 tcp=%2").arg(httpPort).arg(uploads->serverPort()));
    return application.exec();
}
