#pragma once

#include <QString>

namespace framework {

// The folders the program lives in. They are kept apart from the application object, which inherits them, so
// that the file look-up, which resolves a bare name in the application folder, need not know the windows.
class ApplicationFolders {
  public:
    // The application folder (APPDIR), ending with "/": the executable lives in APPDIR/Quorvane/bin/, or,
    // when it lies elsewhere, its own folder.
    static QString ApplicationFolder();
    static void SetApplicationFolder(const QString& folder);
    // The folder of the bundle pictures, ending with "/": the parent of the executable's folder, then
    // "Resources".
    static QString ResourcesFolder();
    static void SetResourcesFolder(const QString& folder);
    // The application folder for an executable in the given folder.
    static QString ApplicationFolderOf(const QString& executableFolder);
};

} // namespace framework
