/*
 * Joins a name and an index: "Field" and 2 give "Field(2)".
 */
#include "framework/widgets/control_array_name.h"

namespace framework {

QString ControlArrayName(const QString& name, int index) {
    return QStringLiteral("%1(%2)").arg(name).arg(index);
}

} // namespace framework
