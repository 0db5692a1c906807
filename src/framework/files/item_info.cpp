#include "framework/files/item_info.h"

#include <algorithm>
#include <QStringList>

namespace framework {

namespace {

bool isFolder(const FolderItem& item) {
    return item.Directory() || (item.Alias() && item.TrueItem()->Directory());
}

// Extensions compare without letter case, as everywhere else ("Foo.APP" is an application).
bool endsWith(const QString& name, const QString& ending) {
    return name.endsWith(ending, Qt::CaseInsensitive);
}

bool isPackageName(const QString& name) {
    static const QStringList endings = {".bundle", ".framework", ".plugin", ".pkg", ".kext"};
    return std::any_of(endings.begin(), endings.end(),
                       [&](const QString& ending) { return endsWith(name, ending); });
}

} // namespace

std::optional<ItemInfo> ItemInformation(const FolderItemPtr& item) {
    if (!item || !item->Exists())
        return std::nullopt;
    // The name is asked first: only a name that marks a program makes it worth resolving a link.
    const QString name = item->Name();
    ItemInfo info;
    info.IsApplication = endsWith(name, QStringLiteral(".app"));
    info.IsPackage = isPackageName(name);
    if ((info.IsApplication || info.IsPackage) && !isFolder(*item))
        info = ItemInfo{};
    return info;
}

} // namespace framework
