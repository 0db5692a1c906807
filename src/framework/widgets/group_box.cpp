/*
 * Leaves all drawing to QGroupBox and only hands it the parent.
 */
#include "framework/widgets/group_box.h"

namespace framework {

GroupBox::GroupBox(QWidget* parent) : QGroupBox(parent) {}

} // namespace framework
