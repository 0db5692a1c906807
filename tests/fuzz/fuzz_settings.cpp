#include "app/app.h"
#include "app/settings_reader.h"
#include "app/settings_writer.h"
#include "framework/core/text.h"
#include "framework/files/folder_item.h"
#include "framework/files/text_stream.h"
#include "fuzz_application.h"

#include <cstdint>
#include <QFile>
#include <QStringList>

// Reads and rewrites arbitrary settings files. The first input line is the key; the rest is the file. A
// read must not crash, and a write must keep every line of the file: each line comes back lower-cased, or
// as the new key line where the line held the key.
namespace {

QStringList linesOf(const framework::FolderItemPtr& file) {
    QStringList lines;
    const auto stream = framework::TextInputStream::Open(file);
    while (!stream->EndOfFile())
        lines << stream->ReadLine();
    stream->Close();
    return lines;
}

bool holdsKey(const QString& line, const QString& key) {
    return line.left(line.indexOf(" = ")).compare(key, Qt::CaseInsensitive) == 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    StartFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype newline = input.indexOf('\n');
    if (newline < 0 || newline > 64)
        return 0;
    const QString key = QString::fromUtf8(input.left(newline));
    if (key.contains('\r') || key.contains(QChar(0)))
        return 0;

    QFile file(App::AppPath + "quorvane.ini");
    Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(input.mid(newline + 1));
    file.close();

    const framework::FolderItemPtr settings = framework::GetFolderItem(App::AppPath + "quorvane.ini");
    SettingsReader::Shared().Read(settings, "scan", key, "default");
    const QStringList before = linesOf(settings);
    WriteSettingsValue(settings, key, "Value");
    const QStringList after = linesOf(settings);

    Check(after.size() == before.size());
    const QString newLine = framework::Lowercase(key + " = Value");
    for (qsizetype i = 0; i < before.size(); ++i) {
        const QString& line = before[i];
        const QString expected =
            !line.isEmpty() && holdsKey(line, key) ? newLine : framework::Lowercase(line);
        Check(after[i] == expected);
    }
    return 0;
}
