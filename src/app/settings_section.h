#pragma once

#include <QString>
#include <QStringList>

// Where a section stands in the lines of a settings file, as the reader finds it: from the first line that
// begins with the header (in any case) up to the next line that begins with "[", or the end of the file.
struct SettingsSection {
    // The index of the header line, or -1 when no line begins with the header.
    qsizetype header = -1;
    // The index after the section's last line.
    qsizetype end = -1;

    bool Found() const { return header >= 0; }
    bool Holds(qsizetype line) const { return line >= header && line < end; }
};

SettingsSection FindSettingsSection(const QStringList& lines, const QString& header);
