/*
 * Keeps one process-wide folder path, derived from the running executable until a caller replaces
 * it, and ending in "/" either way.
 */
#include "framework/app_folder.h"

#include <QDir>
#include <QFileInfo>

namespace framework {

namespace {

QString withSeparator(const QString& path) {
    return path.endsWith('/') ? path : path + '/';
}

// The executable lies in APPDIR/Quorvane/bin/.
QString bundleFolder() {
    QDir folder = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    // The path still names the executable, so the first step only drops the file name:
    // /opt/Quorvane/bin/quorvane ends as /opt/.
    folder.cdUp();
    folder.cdUp();
    folder.cdUp();
    return withSeparator(folder.absolutePath());
}

// Worked out on the first call, even one from the setter, which then overwrites it through the
// reference.
QString& applicationFolder() {
    static QString path = bundleFolder();
    return path;
}

} // namespace

QString ApplicationFolderPath() {
    return applicationFolder();
}

void SetApplicationFolderPath(const QString& path) {
    applicationFolder() = withSeparator(path);
}

} // namespace framework
