/*
 * Paints a backdrop and hands mouse events on to the callbacks that are set. The setters for the
 * picture and for Refresh only store state and ask for a repaint, so the drawing happens later, in
 * paintEvent.
 */
#include "framework/widgets/canvas.h"

#include <QMouseEvent>
#include <QPainter>

namespace framework {

Canvas::Canvas(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void Canvas::SetBackdrop(const QPixmap& picture) {
    backdrop_ = picture;
    update();
}

void Canvas::SetBackdrop(const QImage& picture) {
    SetBackdrop(QPixmap::fromImage(picture));
}

void Canvas::Refresh(bool eraseBackground) {
    nextErase_ = eraseBackground;
    update();
}

void Canvas::SetMouseCursor(Cursor cursor) {
    cursor_ = cursor;
    ApplyCursor(*this, cursor);
}

void Canvas::RaiseOpen() {
    if (Open)
        Open();
}

void Canvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A choice left by Refresh wins over the lasting setting for one paint: after Refresh(false)
    // this paint skips the fill, and the following one goes by eraseBackground_ again.
    if (nextErase_.value_or(eraseBackground_))
        painter.fillRect(rect(), palette().window());
    nextErase_.reset();
    if (!backdrop_.isNull())
        painter.drawPixmap(0, 0, backdrop_);
}

void Canvas::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (MouseDown)
        MouseDown(event->position().toPoint().x(), event->position().toPoint().y());
}

void Canvas::enterEvent(QEnterEvent*) {
    if (MouseEnter)
        MouseEnter();
}

void Canvas::leaveEvent(QEvent*) {
    if (MouseExit)
        MouseExit();
}

} // namespace framework
