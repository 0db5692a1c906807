#include "app/guard.h"
#include "app/settings_writer.h"
#include "options_editor/editor.h"

// The section argument plays no part: the writer stores every key in [scan], the only section read.
void Editor::WriteINI(const framework::FolderItemPtr& file, const QString&, const QString& key,
                      const QString& value) {
    const bool written = Guarded(serrordesc, "WriteINI", [&] {
        WriteSettingsValue(file, key, value);
        return true;
    });
    if (!written)
        ++failedWrites;
}
