#include "fuzz_application.h"
#include "main_window/quorvane.h"

#include <cstdint>
#include <cstdlib>

// The pattern filters on arbitrary patterns, names and paths. The first input line holds the patterns
// (joined by ";"), the rest is the name or path. Besides not crashing, the small text routines keep their
// contracts.
namespace {

Quorvane* window = nullptr;

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    StartFuzzApplication(argc, argv);
    window = new Quorvane;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString input =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype newline = input.indexOf('\n');
    const QStringList patterns = newline < 0 ? QStringList() : input.left(newline).split(';');
    const QString subject = input.mid(newline + 1);

    window->IncludeFiles = window->ExcludeFiles = window->IncludeFolders = window->ExcludeFolders = {};
    check(window->FileIncludes(subject) && !window->FileExcludes(subject));
    check(window->FolderIncludes(subject) && !window->FolderExcludes(subject));

    window->IncludeFiles = window->ExcludeFiles = window->IncludeFolders = window->ExcludeFolders = patterns;
    const bool includes = window->FileIncludes(subject);
    const bool excludes = window->FileExcludes(subject);
    if (!patterns.isEmpty() && subject.startsWith('.'))
        check(!includes && excludes);
    window->FolderIncludes(subject);
    window->FolderExcludes(subject);

    check(window->inStrRev(subject, ".") == subject.lastIndexOf('.') + 1);
    const QString stripped = window->StripNulls(subject);
    check(!stripped.startsWith(' ') && !stripped.endsWith(' ') && subject.contains(stripped));
    return 0;
}
