#pragma once

#include <chrono>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWidget;

namespace framework {

// Holds a top-level window to display rate. A repaint request that comes within a frame (1/60 s) of the
// window's last paint is put off to the start of the next frame, where one paint shows every change made
// meanwhile. So the window paints at most about 60 times a second however often its controls change, and what
// it last showed is on screen within a frame of the change. Controls hold their latest values throughout;
// only the painting waits.
class FrameClock : public QObject {
  public:
    // A frame at display rate.
    static constexpr std::chrono::nanoseconds Frame{1'000'000'000 / 60};

    explicit FrameClock(QWidget& window);

    // True when the window may paint now; otherwise the request comes again at the next frame.
    bool Admit();

  private:
    QWidget& window_;
    QElapsedTimer sinceFrame_;
    QTimer nextFrame_;
};

} // namespace framework
