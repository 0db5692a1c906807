#include "app/settings_section.h"

SettingsSection FindSettingsSection(const QStringList& lines, const QString& header) {
    SettingsSection section;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!section.Found()) {
            if (lines[i].startsWith(header, Qt::CaseInsensitive))
                section.header = i;
        } else if (lines[i].startsWith('[')) {
            section.end = i;
            return section;
        }
    }
    if (section.Found())
        section.end = lines.size();
    return section;
}
