#pragma once

#include "framework/widgets/cursor.h"
#include "framework/widgets/open_event_target.h"

#include <functional>
#include <optional>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace framework {

// A picture area: draws its backdrop at its top left corner, reports mouse events and never takes the
// keyboard focus. It erases its background (the window's back colour) before drawing unless told not to.
class Canvas : public QWidget, public OpenEventTarget {
  public:
    explicit Canvas(QWidget* parent);

    // The result tells whether the canvas wants the rest of this click's mouse events.
    std::function<bool(int x, int y)> MouseDown;
    std::function<void()> MouseEnter;
    std::function<void()> MouseExit;
    std::function<void()> Open;

    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }
    void SetBackdrop(const QPixmap& picture);
    void SetBackdrop(const QImage& picture);
    const QPixmap& Backdrop() const { return backdrop_; }
    void SetEraseBackground(bool erase) { eraseBackground_ = erase; }
    bool EraseBackground() const { return eraseBackground_; }
    // Redraws the canvas once, erasing its background first or not.
    void Refresh(bool eraseBackground);
    void SetMouseCursor(Cursor cursor);
    Cursor MouseCursor() const { return cursor_; }

    void RaiseOpen() override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    QPixmap backdrop_;
    bool eraseBackground_ = true;
    std::optional<bool> nextErase_;
    Cursor cursor_ = Cursor::Arrow;
};

} // namespace framework
