#pragma once

class QWidget;

namespace framework {

// The pointer shapes the program asks for: the standard arrow, the pointing finger and the wait cursor.
enum class Cursor { Arrow, Finger, Wait };

// Shows the shape while the mouse is over the widget (a whole window or one control).
void ApplyCursor(QWidget& widget, Cursor cursor);

} // namespace framework
