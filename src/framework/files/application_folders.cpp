/*
 * Answers where the program's folders lie: a folder that was set wins, and otherwise the place is
 * worked out from the executable's folder at each call. Both kinds of path go through AsFolder.
 */
#include "framework/files/application_folders.h"

#include <QCoreApplication>
#include <QDir>

namespace framework {

namespace {

QString& ApplicationFolderSetting() {
    static QString folder;
    return folder;
}

QString& ResourcesFolderSetting() {
    static QString folder;
    return folder;
}

QString AsFolder(const QString& path) {
    // cleanPath drops a closing slash except from the root, so "/opt/x/" becomes "/opt/x" and gets
    // its slash back, while "/" must not get a second one.
    const QString clean = QDir::cleanPath(path);
    return clean.endsWith('/') ? clean : clean + "/";
}

} // namespace

QString ApplicationFolders::ApplicationFolder() {
    if (!ApplicationFolderSetting().isEmpty())
        return ApplicationFolderSetting();
    return ApplicationFolderOf(QCoreApplication::applicationDirPath());
}

void ApplicationFolders::SetApplicationFolder(const QString& folder) {
    ApplicationFolderSetting() = AsFolder(folder);
}

QString ApplicationFolders::ResourcesFolder() {
    if (!ResourcesFolderSetting().isEmpty())
        return ResourcesFolderSetting();
    return AsFolder(QCoreApplication::applicationDirPath() + "/../Resources");
}

void ApplicationFolders::SetResourcesFolder(const QString& folder) {
    ResourcesFolderSetting() = AsFolder(folder);
}

QString ApplicationFolders::ApplicationFolderOf(const QString& executableFolder) {
    const QString folder = QDir::cleanPath(executableFolder);
    // "/opt/Quorvane/bin" becomes "/opt/Quorvane/bin/../..", which cleans to "/opt/"; "/usr/bin"
    // just gives "/usr/bin/".
    if (folder.endsWith("/Quorvane/bin"))
        return AsFolder(folder + "/../..");
    return AsFolder(folder);
}

} // namespace framework
