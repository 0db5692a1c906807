#pragma once

#include <QString>

namespace framework {

// The name under which a window registers one element of a control array: "name(index)".
QString ControlArrayName(const QString& name, int index);

} // namespace framework
