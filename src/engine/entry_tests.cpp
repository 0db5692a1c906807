/*
 * Answers the folder walk's questions about a single entry: whether its date lies in the daily
 * period, whether it is to be left out, and whether a folder or alias is handled as a file. True
 * from CheckFile leaves the file out, while true from SelectFile takes it in.
 */
#include "app/guard.h"
#include "framework/core/date.h"
#include "framework/core/text.h"
#include "framework/files/folder_item.h"
#include "framework/files/item_info.h"
#include "main_window/quorvane.h"

bool Quorvane::SelectFile(const std::optional<framework::Date>& date) {
    return Guarded(sErrordesc, "SelectFile", [&] {
        const double t = framework::Deref(date).TotalSeconds();
        // Both ends of the period belong to it.
        return t >= App::d1 && t <= App::d2;
    });
}

bool Quorvane::CheckFile(const framework::FolderItemPtr& file) {
    return Guarded(sErrordesc, "CheckFile", [&] {
        const framework::FolderItem& item = framework::Deref(file);
        if (ExcludeReadOnly && item.Locked())
            return true;
        if (ExcludeHidden && !item.Visible())
            return true;
        // A limit of 0 or less means no limit, and a file of exactly the limit stays in.
        return MaxFileSize > 0 && double(item.Length()) > MaxFileSize;
    });
}

bool Quorvane::IsShortcut(const QString& path) {
    return Guarded(sErrordesc, "IsShortcut", [&] {
        // A path without "." has an empty tail.
        const QString tail = framework::Mid(path, inStrRev(path, "."));
        return framework::TextEquals(tail, ".lnk") || framework::TextEquals(tail, ".pif");
    });
}

bool Quorvane::IsitApp(const framework::FolderItemPtr& item) {
    try {
        const framework::ItemInfo info = framework::Deref(framework::ItemInformation(item));
        return info.IsApplication || info.IsPackage;
    } catch (const framework::NilObjectException&) {
        // Only a nil object is answered with false; other errors pass to the caller.
        App::WriteLog("NilObjectException in IsItApp().");
        return false;
    }
}
