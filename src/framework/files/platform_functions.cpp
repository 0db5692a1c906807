/*
 * Keeps a process-wide table from names to function pointers, stored under one common type and
 * cast back on lookup; a name without an entry gives a null pointer.
 */
#include "framework/files/platform_functions.h"

#include "framework/files/volume_parms.h"

#include <QHash>

namespace framework {

namespace {

// Built on first use, so it is ready for callers in static initialization too.
QHash<QString, PlatformFunctions::Function>& table() {
    static QHash<QString, PlatformFunctions::Function> functions = {
        {QStringLiteral("PBHGetVolParmsSync"), reinterpret_cast<PlatformFunctions::Function>(&GetVolParms)},
    };
    return functions;
}

} // namespace

PlatformFunctions::Function PlatformFunctions::find(const QString& name) {
    return table().value(name);
}

void PlatformFunctions::store(const QString& name, Function function) {
    table().insert(name, function);
}

void PlatformFunctions::Remove(const QString& name) {
    table().remove(name);
}

} // namespace framework
