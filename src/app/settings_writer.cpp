#include "app/settings_writer.h"

#include "app/app.h"
#include "app/settings_reader.h"
#include "app/settings_section.h"
#include "framework/core/errors.h"
#include "framework/core/text.h"
#include "framework/files/text_stream.h"

#include <QStringList>

namespace {

const QString kSeparator = QStringLiteral(" = ");
const QString kSectionHeader = QStringLiteral("[scan]");
const QString kSettingsFileName = QStringLiteral("quorvane.ini");
const QString kTemporaryFileName = QStringLiteral("tempsettings_del.ini");

bool holdsKey(const QString& line, const QString& key) {
    const qsizetype separator = line.indexOf(kSeparator);
    return !line.isEmpty() && line.left(separator).compare(key, Qt::CaseInsensitive) == 0;
}

QStringList linesOf(framework::TextInputStream& input) {
    QStringList lines;
    while (!input.EndOfFile())
        lines << input.ReadLine();
    return lines;
}

// The lines of the copy: every line lower-cased, and the key's lines in the [scan] section, the one the
// reader looks in, replaced by the new line. A section that lacks the key gets the new line after its last
// line that is not empty, and a file without the section gets the header and the new line at its end, so that
// the value stored is the value read.
QStringList copyWithValue(const QStringList& lines, const QString& key, const QString& newLine) {
    const SettingsSection section = FindSettingsSection(lines, kSectionHeader);
    QStringList copy;
    bool keyStored = false;
    qsizetype sectionFilled = section.header + 1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool keyLine = section.Holds(i) && i != section.header && holdsKey(lines[i], key);
        copy << (keyLine ? newLine : framework::Lowercase(lines[i]));
        keyStored = keyStored || keyLine;
        if (section.Holds(i) && !lines[i].isEmpty())
            sectionFilled = i + 1;
    }
    if (!section.Found())
        copy << kSectionHeader << newLine;
    else if (!keyStored)
        copy.insert(sectionFilled, newLine);
    return copy;
}

// A copy that did not become the settings file is of no use; failing to remove it changes nothing.
void discard(framework::FolderItem& temporary) {
    try {
        if (temporary.Exists())
            temporary.Delete();
    } catch (const framework::RuntimeException&) {
    }
}

} // namespace

void WriteSettingsValue(const framework::FolderItemPtr& file, const QString& key, const QString& value) {
    const framework::TextInputStreamPtr input = framework::TextInputStream::Open(file);
    // A settings file that is a symbolic link stays one: the copy is made beside the file that the link
    // leads to and is renamed over that file, so the replacement lands in one rename on its file system.
    const framework::FolderItemPtr settings = framework::GetFolderItem(App::AppPath + kSettingsFileName);
    // The rename would replace a file that the person made read-only; it is refused as a write to it is.
    settings->RequireWritable();
    const framework::FolderItemPtr temporary =
        framework::Deref(settings->Parent()).Child(kTemporaryFileName, false);
    const framework::TextOutputStreamPtr output = framework::TextOutputStream::Create(temporary);
    try {
        for (const QString& line :
             copyWithValue(linesOf(*input), key, framework::Lowercase(key + kSeparator + value)))
            output->WriteLine(line);
        input->Close();
        output->Close();
        temporary->Rename(settings->Name());
        SettingsReader::Shared().Forget();
    } catch (const framework::RuntimeException&) {
        discard(*temporary);
        throw;
    }
    // The copy always takes the settings file's own place; a file passed under another name has been
    // replaced by it.
    if (file->NativePath() != settings->NativePath())
        file->Delete();
}
