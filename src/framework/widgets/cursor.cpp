/*
 * Translates the program's pointer shapes into Qt's and sets them on a widget, with the arrow as
 * the result for any other value.
 */
#include "framework/widgets/cursor.h"

#include <QWidget>

namespace framework {

namespace {

Qt::CursorShape ShapeOf(Cursor cursor) {
    switch (cursor) {
    case Cursor::Finger:
        return Qt::PointingHandCursor;
    case Cursor::Wait:
        return Qt::WaitCursor;
    case Cursor::Arrow:
        break;
    }
    return Qt::ArrowCursor;
}

} // namespace

void ApplyCursor(QWidget& widget, Cursor cursor) {
    widget.setCursor(ShapeOf(cursor));
}

} // namespace framework
