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
#include <utility>

// Reads and rewrites arbitrary settings files. The first input line is the key; the rest is the file. A
// read must not crash, and a write must keep every line of the file in its order: each line comes back
// lower-cased, or as the new key line where the line held the key inside the [scan] section that the reader
// looks in. The write adds nothing but the key line, after the section's last line that is not empty when
// the section holds no line of the key, and the header with it at the end when there is no section.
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

// The index of the [scan] section's header and of the line after the section, or -1 twice when there is no
// section: from the first line that begins with "[scan]" to the next line that begins with "[".
std::pair<qsizetype, qsizetype> scanSection(const QStringList& lines) {
    for (qsizetype header = 0; header < lines.size(); ++header) {
        if (!lines[header].startsWith("[scan]", Qt::CaseInsensitive))
            continue;
        qsizetype end = header + 1;
        while (end < lines.size() && !lines[end].startsWith('['))
            ++end;
        return {header, end};
    }
    return {-1, -1};
}

QStringList expectedAfterWrite(const QStringList& before, const QString& key, const QString& newLine) {
    const auto [header, end] = scanSection(before);
    QStringList expected;
    bool stored = false;
    for (qsizetype i = 0; i < before.size(); ++i) {
        const QString& line = before[i];
        const bool replaced = i > header && i < end && !line.isEmpty() && holdsKey(line, key);
        expected << (replaced ? newLine : framework::Lowercase(line));
        stored = stored || replaced;
    }
    if (header < 0) {
        expected << "[scan]" << newLine;
    } else if (!stored) {
        qsizetype last = end - 1;
        while (last > header && before[last].isEmpty())
            --last;
        expected.insert(last + 1, newLine);
    }
    return expected;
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

    Check(after == expectedAfterWrite(before, key, framework::Lowercase(key + " = Value")));
    return 0;
}
