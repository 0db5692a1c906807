#include "app/guard.h"
#include "app/settings_writer.h"
#include "options_editor/editor.h"

// The section plays no part: the key is replaced wherever it stands.
void Editor::WriteINI(const framework::FolderItemPtr& file, const QString&, const QString& key,
                      const QString& value) {
    const bool written = Guarded(serrordesc, "WriteINI", [&] {
        WriteSettingsValue(file, key, value);
        return true;
    });
    if (!written)
        ++failedWrites;
}
