#include "app/guard.h"
#include "app/settings_reader.h"
#include "main_window/quorvane.h"
#include "options_editor/editor.h"

// The two windows' copies of the reader differ only in the error field that a run-time error fills.

QString Quorvane::ReadINI(const framework::FolderItemPtr& file, const QString& section, const QString& key,
                          const QString& defaultValue, SettingsReader::Freshness freshness) {
    return Guarded(sErrordesc, "ReadINI", [&] {
        return SettingsReader::Shared().Read(file, section, key, defaultValue, freshness);
    });
}

QString Editor::ReadINI(const framework::FolderItemPtr& file, const QString& section, const QString& key,
                        const QString& defaultValue) {
    return Guarded(serrordesc, "ReadINI",
                   [&] { return SettingsReader::Shared().Read(file, section, key, defaultValue); });
}
