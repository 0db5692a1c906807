#pragma once

#include "framework/files/folder_item.h"

#include <QString>

// Stores value under key in the scan settings file: every line whose text before its first " = " (the whole
// line when it has none) equals the key, in any section, becomes key + " = " + value; every line of the file
// is written in lower case; a key that no line holds is not added. The file is copied into
// "tempsettings_del.ini" beside "quorvane.ini" of the application folder (beside the file it leads to, when
// it is a symbolic link), and the finished copy replaces that file in one rename, so a failure at any step
// leaves the settings file as it was. Run-time errors pass on to the caller.
void WriteSettingsValue(const framework::FolderItemPtr& file, const QString& key, const QString& value);
