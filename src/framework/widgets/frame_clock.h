#pragma once

#include <chrono>
#include <functional>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace framework {

// Holds something that is shown to display rate: a top-level window's repaints, a label's texts. A request
// that comes within a frame (1/60 s) of the last one admitted is put off to the start of the next frame, when
// the clock's call asks again, and one showing then takes every change made meanwhile. So a window paints at
// most about 60 times a second however often its controls change, and what it last showed is on screen within
// a frame of the change. Controls hold their latest values throughout; only the showing waits.
//
// A clock given frames of another length keeps step with every clock of that length: each request waits for
// their common beat, at which all that are due are called together, so that what they show is painted in one
// frame of the window instead of one each.
class FrameClock : public QObject {
  public:
    // A frame at display rate.
    static constexpr std::chrono::nanoseconds Frame{1'000'000'000 / 60};

    // nextFrame is called at the start of the next frame after a request that was put off.
    explicit FrameClock(std::function<void()> nextFrame);
    ~FrameClock() override;

    // True when the request may be carried out now; otherwise nextFrame is called at the next frame.
    bool Admit();
    // Asks for nextFrame to be called at the next frame, whatever was shown last.
    void Next();
    // Frames of another length, on the beat shared by the clocks of that length: a number that changes with
    // every file is read as well at ten a second.
    void SetFrame(std::chrono::nanoseconds frame);

  private:
    class Beat;

    std::function<void()> nextFrame_;
    std::chrono::nanoseconds frame_ = Frame;
    Beat* beat_ = nullptr;
    bool onBeat_ = false;
    QElapsedTimer sinceFrame_;
    QTimer frameTimer_;
};

} // namespace framework
