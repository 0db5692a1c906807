#include "app/guard.h"
#include "framework/core/text.h"
#include "main_window/quorvane.h"

using framework::InStr;
using framework::Left;
using framework::Len;
using framework::Lowercase;
using framework::Mid;
using framework::Right;

namespace {

enum class Form { Extension, Prefix, Suffix, Contains, Exact };

struct Pattern {
    Form form;
    QString operand;
};

// The form of a lower-cased pattern: the first test that holds decides. Folder patterns have no extension
// form, so "*.x" is a suffix pattern there.
Pattern FormOf(const QString& pattern, bool fileForms) {
    const bool starFirst = pattern.startsWith('*');
    const bool starLast = pattern.endsWith('*');
    if (fileForms && pattern.startsWith(QLatin1String("*.")))
        return {Form::Extension, Mid(pattern, 3)};
    if (!pattern.isEmpty() && !starFirst && starLast)
        return {Form::Prefix, Left(pattern, Len(pattern) - 1)};
    if (starFirst && !starLast)
        return {Form::Suffix, Mid(pattern, 2)};
    if (starFirst && starLast)
        return {Form::Contains, Mid(pattern, 2, Len(pattern) - 2)};
    return {Form::Exact, pattern};
}

bool StartsWithOperand(const QString& text, const QString& operand) {
    return Left(text, Len(operand)) == operand;
}

bool EndsWithOperand(const QString& text, const QString& operand) {
    return Right(text, Len(operand)) == operand;
}

// The empty operand of "*" and "**" occurs in every text, so those patterns match everything.
bool Contains(const QString& text, const QString& operand) {
    return operand.isEmpty() || InStr(text, operand) > 0;
}

} // namespace

int32_t Quorvane::inStrRev(const QString& text, const QString& find) {
    return Guarded(sErrordesc, "InStrRev", [&]() -> int32_t {
        if (find.isEmpty())
            return 0;
        // The last start of an occurrence, overlapping ones included, as a forward search resumed one
        // character after each hit finds it.
        return int32_t(text.lastIndexOf(find, -1, Qt::CaseInsensitive) + 1);
    });
}

QString Quorvane::StripNulls(const QString& text) {
    QString t = text;
    while (true) {
        if (t.startsWith(' '))
            t.remove(0, 1);
        else if (t.endsWith(' '))
            t.chop(1);
        else
            return t;
    }
}

namespace {

// One file pattern list against a name; dotNameResult answers for a name beginning with "." once the list
// has an item.
template <class InStrRev>
bool FileListMatches(const QStringList& list, const QString& name, bool dotNameResult, InStrRev&& lastDot) {
    for (const QString& item : list) {
        const QString p = Lowercase(item);
        const Pattern pattern = FormOf(p, true);
        if (name.startsWith('.'))
            return dotNameResult;
        const QString ln = Lowercase(name);
        const int dot = lastDot(ln);
        // A name without "." is its own base name, so "temp*" matches a file named temporary.
        const QString baseName = dot > 0 ? Left(ln, dot - 1) : ln;
        bool match = false;
        switch (pattern.form) {
        case Form::Extension:
            match = Mid(ln, dot + 1) == pattern.operand;
            break;
        case Form::Prefix:
            match = StartsWithOperand(baseName, pattern.operand);
            break;
        case Form::Suffix:
            match = EndsWithOperand(baseName, pattern.operand);
            break;
        case Form::Contains:
            match = Contains(baseName, pattern.operand);
            break;
        case Form::Exact:
            match = ln == p || baseName == p;
            break;
        }
        if (match)
            return true;
    }
    return false;
}

// One folder pattern list against every component of a path; trims says whether the exact form compares
// without leading and trailing blanks.
template <class Strip>
bool FolderListMatches(const QStringList& list, const QString& path, bool trims, Strip&& strip) {
    for (const QString& item : list) {
        const QString p = Lowercase(item);
        const Pattern pattern = FormOf(p, false);
        const QStringList components = Lowercase(path).split('/');
        for (const QString& component : components) {
            bool match = false;
            switch (pattern.form) {
            case Form::Prefix:
                match = StartsWithOperand(component, pattern.operand);
                break;
            case Form::Suffix:
                match = EndsWithOperand(component, pattern.operand);
                break;
            case Form::Contains:
                match = Contains(component, pattern.operand);
                break;
            case Form::Exact:
            case Form::Extension:
                match = trims ? strip(component) == strip(p) : component == p;
                break;
            }
            if (match)
                return true;
        }
    }
    return false;
}

} // namespace

bool Quorvane::FileIncludes(const QString& name) {
    return Guarded(sErrordesc, "FileIncludes", [&] {
        if (IncludeFiles.isEmpty())
            return true;
        return FileListMatches(IncludeFiles, name, false,
                               [this](const QString& t) { return inStrRev(t, "."); });
    });
}

bool Quorvane::FileExcludes(const QString& name) {
    return Guarded(sErrordesc, "FileExcludes", [&] {
        if (ExcludeFiles.isEmpty())
            return false;
        return FileListMatches(ExcludeFiles, name, true,
                               [this](const QString& t) { return inStrRev(t, "."); });
    });
}

namespace {

// An empty include list includes every folder; an empty exclude list excludes none.
bool IncludedBy(const QStringList& includes, const QString& path) {
    return includes.isEmpty() || FolderListMatches(includes, path, true, Quorvane::StripNulls);
}

bool ExcludedBy(const QStringList& excludes, const QString& path) {
    return !excludes.isEmpty() &&
           FolderListMatches(excludes, path, false, [](const QString& t) { return t; });
}

} // namespace

bool Quorvane::FolderIncludes(const QString& path) {
    return Guarded(sErrordesc, "FolderIncludes", [&] { return IncludedBy(IncludeFolders, path); });
}

std::function<bool(const QString&)> Quorvane::FoldersShutOut() const {
    return [excludes = ExcludeFolders, includes = IncludeFolders](const QString& path) {
        return ExcludedBy(excludes, path) || !IncludedBy(includes, path);
    };
}

bool Quorvane::FolderExcludes(const QString& path) {
    return Guarded(sErrordesc, "FolderExcludes", [&] { return ExcludedBy(ExcludeFolders, path); });
}
