#include "app/settings_writer.h"

#include "app/app.h"
#include "app/settings_reader.h"
#include "framework/core/errors.h"
#include "framework/core/text.h"
#include "framework/files/text_stream.h"

namespace {

const QString kSeparator = QStringLiteral(" = ");
const QString kSettingsFileName = QStringLiteral("quorvane.ini");
const QString kTemporaryFileName = QStringLiteral("tempsettings_del.ini");

bool holdsKey(const QString& line, const QString& key) {
    const qsizetype separator = line.indexOf(kSeparator);
    return line.left(separator).compare(key, Qt::CaseInsensitive) == 0;
}

void copyReplacing(framework::TextInputStream& input, framework::TextOutputStream& output, const QString& key,
                   const QString& newLine) {
    while (!input.EndOfFile()) {
        const QString line = input.ReadLine();
        if (line.isEmpty())
            output.WriteLine(line);
        else
            output.WriteLine(holdsKey(line, key) ? newLine : framework::Lowercase(line));
    }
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
    const framework::FolderItemPtr temporary =
        framework::Deref(settings->Parent()).Child(kTemporaryFileName, false);
    const framework::TextOutputStreamPtr output = framework::TextOutputStream::Create(temporary);
    try {
        copyReplacing(*input, *output, key, framework::Lowercase(key + kSeparator + value));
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
