#pragma once

#include <QFont>

namespace framework {

// The font that the windows are drawn in: Liberation Sans, whose widths are those the designed boxes were
// drawn for, or the system's sans-serif font where it is not installed. Its standard size is 12 pixels.
QFont WindowFont();
// Makes WindowFont() the application font, so that every control starts in it. Needs a GUI application.
void UseWindowFont();
// The font at a size in the design's points, 72 to the inch as on the platform the layouts were drawn for,
// so that a 12-point text is 12 pixels high at any screen resolution; 0 or less gives the standard size.
QFont AtDesignSize(QFont font, double points);
// The application font a little smaller ("SmallSystem"), never below 6 pixels.
QFont SmallWindowFont();

} // namespace framework
