/*
 * Passes the user's clicks on to Action through Qt's clicked signal, which setChecked does not
 * emit.
 */
#include "framework/widgets/check_box.h"

namespace framework {

CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent) {
    connect(this, &QCheckBox::clicked, this, [this] {
        if (Action)
            Action();
    });
}

void CheckBox::SetBold(bool bold) {
    QFont bolder = font();
    bolder.setBold(bold);
    setFont(bolder);
}

} // namespace framework
