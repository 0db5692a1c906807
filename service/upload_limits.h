#pragma once

#include <optional>
#include <QString>
#include <QtGlobal>

// How the speed-test receiver bends an upload: a fixed reading rate, or an end of the connection after a
// given number of bytes (counting the header), closed in order or reset.
struct UploadLimits {
    qint64 rate = 0;
    std::optional<qint64> closeAfter;
    std::optional<qint64> resetAfter;
    // A diagnostic for tests, not a limit: when set, every byte of each connection is kept in a file there.
    QString recordFolder;
};
