#pragma once

#include <optional>
#include <QString>
#include <QStringList>

// How the reference service was asked to behave; tests start it with the options that bend it.
struct ServiceOptions {
    quint16 httpPort = 8765;
    quint16 tcpPort = 27890;
    QString root;
    bool stall = false;
    bool reset = false;
    std::optional<int> iniStatus;
    qint64 rate = 0;
    std::optional<qint64> closeAfter;
    std::optional<qint64> resetAfter;
    QString recordFolder;
};

// Reads the command line; prints the usage and gives no options when it is wrong.
std::optional<ServiceOptions> ParseServiceOptions(const QStringList& arguments);
