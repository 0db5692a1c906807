/*
 * Draws a sunken line that turns with its bounds: 100 by 2 lies flat, 2 by 100 stands upright, and
 * a square counts as horizontal.
 */
#include "framework/widgets/separator.h"

namespace framework {

Separator::Separator(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
}

void Separator::SetBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
    setFrameShape(width >= height ? QFrame::HLine : QFrame::VLine);
}

} // namespace framework
