#include "app/app.h"
#include "app/guard.h"
#include "app/settings_keys.h"
#include "framework/core/numbers.h"
#include "framework/files/folder_item.h"
#include "framework/widgets/seams.h"
#include "main_window/quorvane.h"

#include <cstdlib>

namespace {

constexpr double kBytesPerMegabyte = 1024.0 * 1024.0;

// A flag takes the file's answer at every load, so that a kind unticked in the options window takes effect
// at the next scan. No flag's default is empty, so the empty text comes only from a read that failed: the
// flag then keeps what it was.
void applyFlag(bool& flag, const QString& value) {
    if (!value.isEmpty())
        flag = value.compare("true", Qt::CaseInsensitive) == 0;
}

QStringList listOf(const QString& value) {
    return value.isEmpty() ? QStringList() : value.split(';');
}

} // namespace

void Quorvane::LoadScanOptions(const framework::FolderItemPtr& file) {
    Guarded(sErrordesc, "LoadScanOptions", [&] {
        if (!framework::Deref(file).Exists()) {
            framework::GetSeams().MsgBox("Fatal Error: Setup File missing...exiting program!");
            App::Get().Quit(EXIT_FAILURE);
            return;
        }
        const auto read = [&](const SettingsKey& key) {
            return ReadINI(file, SettingsKeys::Section, key.Name, key.Default);
        };
        applyFlag(ScanLocalDrives, read(SettingsKeys::localdrives));
        applyFlag(ScanMappedDrives, read(SettingsKeys::networkdrives));
        applyFlag(ScanFloppyDrives, read(SettingsKeys::floppydrives));
        applyFlag(ScanUSBDrives, read(SettingsKeys::usbdrives));
        IncludeFiles = listOf(read(SettingsKeys::includefiles));
        ExcludeFiles = listOf(read(SettingsKeys::excludefiles));
        IncludeFolders = listOf(read(SettingsKeys::includefolders));
        ExcludeFolders = listOf(read(SettingsKeys::excludefolders));
        IncludeVirtual = listOf(read(SettingsKeys::includevirtualfolders));
        ExcludeVirtual = listOf(read(SettingsKeys::excludevirtualfolders));
        applyFlag(ExcludeReadOnly, read(SettingsKeys::excludereadonly));
        applyFlag(ExcludeHidden, read(SettingsKeys::excludehidden));
        if (read(SettingsKeys::maxfilesize) == "0")
            MaxFileSize = 0;
        else
            MaxFileSize = framework::Val(read(SettingsKeys::maxfilesize)) * kBytesPerMegabyte;
    });
}
