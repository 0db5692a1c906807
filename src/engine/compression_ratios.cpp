#include "app/guard.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/files/folder_item.h"
#include "main_window/quorvane.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Stored size as a share of a file's length, by upper-case extension.
const std::array<std::pair<const char*, const char*>, 42> compressionRatios = {{
    {"QBW", "0.15"}, {"DOC", "0.70"}, {"XLS", "0.80"}, {"DOCX", "0.20"}, {"EXE", "0.05"}, {"ZIP", "0.00"},
    {"MP3", "0.02"}, {"BMP", "0.73"}, {"GIF", "0.01"}, {"TXT", "0.65"},  {"WAV", "0.13"}, {"PNG", "0.00"},
    {"JPG", "0.05"}, {"LOG", "0.65"}, {"CHM", "0.05"}, {"RTF", "0.90"},  {"TIF", "0.95"}, {"PUB", "0.12"},
    {"HTM", "0.70"}, {"DLL", "0.65"}, {"INI", "0.68"}, {"DAT", "0.50"},  {"DRV", "0.50"}, {"VBS", "0.81"},
    {"XML", "0.81"}, {"TLB", "0.70"}, {"SYS", "0.50"}, {"SCR", "0.55"},  {"NLS", "0.98"}, {"COM", "0.45"},
    {"HLP", "0.75"}, {"IME", "0.52"}, {"MSC", "0.88"}, {"CPL", "0.65"},  {"AX", "0.52"},  {"OCX", "0.50"},
    {"PST", "0.68"}, {"M4P", "0.01"}, {"M4A", "0.01"}, {"ITC2", "0.00"}, {"IPA", "0.30"}, {"M4R", "0.40"},
}};

} // namespace

void Quorvane::LoadCompressionRatios() {
    Guarded(sErrordesc, "LoadCompressionRatios", [&] {
        dictCompressionRatios = std::make_shared<QHash<QString, QString>>();
        for (const auto& [key, ratio] : compressionRatios)
            dictCompressionRatios->insert(key, ratio);
    });
}

double Quorvane::GetEstimatedBackupSize(const framework::FolderItemPtr& file) {
    return EstimatedBackupSize(file, nullptr);
}

namespace {

// A tree's extensions are few, but one that numbers its files ("log.1", "log.2") gives an extension each:
// the ratios kept are dropped when they grow this many.
constexpr qsizetype kMostTailsKept = 64;

std::optional<double> TableRatio(const QHash<QString, QString>& ratios, QStringView tail) {
    const QString key = framework::Uppercase(tail.toString());
    return ratios.contains(key) ? std::optional(framework::Val(ratios.value(key))) : std::nullopt;
}

// The table's ratio for the text after a path's last ".", converted once for each such text: the scan asks
// for every file, and a tree's files share a handful of extensions. A text that holds a "/" is the tail of
// a name without a "." (the whole path, when no folder has one either): as many as the files, it is not kept,
// and only a key that holds a "/" can match it.
std::optional<double> RatioOf(Quorvane::EstimateTexts& kept,
                              const std::shared_ptr<QHash<QString, QString>>& table, QStringView tail) {
    const QHash<QString, QString>& ratios = framework::Deref(table);
    if (kept.table != table) {
        kept.table = table;
        kept.ratios.clear();
        kept.slashInKeys = std::any_of(ratios.keyBegin(), ratios.keyEnd(),
                                       [](const QString& key) { return key.contains(u'/'); });
    }
    if (tail.contains(u'/'))
        return kept.slashInKeys ? TableRatio(ratios, tail) : std::nullopt;
    // A look-up key that borrows the path's characters instead of copying them.
    if (const auto at = kept.ratios.constFind(QString::fromRawData(tail.data(), tail.size()));
        at != kept.ratios.constEnd())
        return *at;
    if (kept.ratios.size() >= kMostTailsKept)
        kept.ratios.clear();
    return *kept.ratios.insert(tail.toString(), TableRatio(ratios, tail));
}

} // namespace

// The factor is converted from its text only when the text changes.
double Quorvane::EstimatedBackupSize(const framework::FolderItemPtr& file, const QString* absolutePath) {
    try {
        // Read for every file: the kept value serves until the file changes.
        const QString factorText =
            ReadINI(INIFile, QStringLiteral("scan"), QStringLiteral("compressionfactor"),
                    QStringLiteral(".50"), SettingsReader::Freshness::ChangeNotification);
        EstimateTexts& kept = estimateTexts;
        if (factorText != kept.factorText || kept.factorText.isNull()) {
            kept.factorText = factorText;
            kept.factor = framework::Val(factorText);
        }
        const double factor = kept.factor == 0 ? 0.5 : kept.factor;
        const QString path = absolutePath ? *absolutePath : framework::Deref(file).AbsolutePath();
        const std::optional<double> ratio =
            RatioOf(kept, dictCompressionRatios, QStringView(path).mid(path.lastIndexOf(u'.') + 1));
        const double length = double(file->Length());
        return ratio.value_or(factor) * length;
    } catch (const framework::RuntimeException& error) {
        App::Get().GetErrorInfo(error, sErrordesc);
        App::WriteLog(sErrordesc + " in GetEstimatedBackupSize()");
        // The file then counts at its full length; a length that cannot be read goes to the caller.
        return double(framework::Deref(file).Length());
    }
}
