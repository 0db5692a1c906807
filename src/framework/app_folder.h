#pragma once

#include <QString>

namespace framework {

// The application folder, ending with "/": where bare file names resolve. By default the folder that holds
// the program's bundle (APPDIR of APPDIR/Quorvane/bin/quorvane); tests and start-up may set another one.
QString ApplicationFolderPath();
void SetApplicationFolderPath(const QString& path);

} // namespace framework
