/*
 * Turns a kind of special folder into a path, from Qt's standard locations, the XDG variables or
 * fixed system paths, and that path into a folder item. An empty path stands for a kind the
 * platform lacks and ends as nullptr, as does a path that is not a folder. Nothing is kept between
 * calls.
 */
#include "framework/files/standard_folders.h"

#include <QDir>
#include <QStandardPaths>

namespace framework {

namespace {

// An XDG variable counts only when it holds an absolute path.
QString xdgFolder(const char* variable, const QString& fallbackUnderHome) {
    const QString value = qEnvironmentVariable(variable);
    if (value.startsWith('/'))
        return value;
    // With a home of /home/a and no usable variable, ".local/share" gives /home/a/.local/share.
    return QDir::homePath() + '/' + fallbackUnderHome;
}

QString userFolder(QStandardPaths::StandardLocation location) {
    return QStandardPaths::writableLocation(location);
}

QString folderPath(SpecialFolderKind kind) {
    switch (kind) {
    case SpecialFolderKind::Documents:
        return userFolder(QStandardPaths::DocumentsLocation);
    case SpecialFolderKind::Desktop:
        return userFolder(QStandardPaths::DesktopLocation);
    case SpecialFolderKind::Music:
        return userFolder(QStandardPaths::MusicLocation);
    case SpecialFolderKind::Pictures:
        return userFolder(QStandardPaths::PicturesLocation);
    case SpecialFolderKind::Applications:
        return QStringLiteral("/opt");
    case SpecialFolderKind::ApplicationData:
        return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
    case SpecialFolderKind::Temporary:
        return QDir::tempPath();
    case SpecialFolderKind::Trash:
        // The trash lies inside the data folder and so moves with XDG_DATA_HOME: /data gives
        // /data/Trash.
        return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("/Trash");
    case SpecialFolderKind::System:
        return QStringLiteral("/usr");
    case SpecialFolderKind::InternetCache:
        return xdgFolder("XDG_CACHE_HOME", QStringLiteral(".cache"));
    case SpecialFolderKind::Favorites:
    case SpecialFolderKind::History:
        break;
    }
    // Reached by Favorites and History; SpecialFolder turns the empty path into nullptr.
    return {};
}

} // namespace

FolderItemPtr SpecialFolder(SpecialFolderKind kind) {
    const QString path = folderPath(kind);
    if (path.isEmpty())
        return nullptr;
    FolderItemPtr folder = GetFolderItemAtPath(path);
    if (!folder->Directory())
        return nullptr;
    return folder;
}

} // namespace framework
