#pragma once

#include "framework/files/folder_item.h"

#include <QString>

// Stores value under key in the scan settings file, where the reader finds it: every line of the [scan]
// section (the first section whose header line begins with "[scan]") whose text before its first " = " (the
// whole line when it has none) equals the key becomes key + " = " + value; a section that holds no such
// line gets one after its last line that is not empty, and a file without the section gets the header and
// the line at its end. Lines elsewhere are never changed but for their letter case: every line of the file
// is written in lower case. The file is copied into "tempsettings_del.ini" beside "quorvane.ini" of the
// application folder (beside the file it leads to, when it is a symbolic link), and the finished copy
// replaces that file in one rename, so a failure at any step leaves the settings file as it was. A settings
// file that is read-only, or that this user may not write, is refused before anything is written. Run-time
// errors pass on to the caller.
void WriteSettingsValue(const framework::FolderItemPtr& file, const QString& key, const QString& value);
