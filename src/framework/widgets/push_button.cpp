/*
 * Runs Action, if one is set, on each click, and remembers the default state last set through
 * SetDefault.
 */
#include "framework/widgets/push_button.h"

namespace framework {

PushButton::PushButton(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (Action)
            Action();
    });
}

void PushButton::SetDefault(bool isDefault) {
    default_ = isDefault;
    setDefault(isDefault);
}

} // namespace framework
