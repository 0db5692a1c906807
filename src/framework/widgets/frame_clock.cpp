#include "framework/widgets/frame_clock.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace framework {

// The beat of the clocks of one frame length: it runs while any of them waits.
class FrameClock::Beat : public QObject {
  public:
    // Kept for the program's life: clocks of a length come and go with their controls.
    static Beat& Of(std::chrono::nanoseconds frame) {
        static auto* beats = new std::map<std::chrono::nanoseconds, Beat*>;
        Beat*& beat = (*beats)[frame];
        if (!beat)
            beat = new Beat(frame);
        return *beat;
    }

    void Wait(FrameClock* clock) {
        if (std::find(waiting_.begin(), waiting_.end(), clock) == waiting_.end())
            waiting_.push_back(clock);
        if (!timer_.isActive())
            timer_.start();
    }

    void Leave(FrameClock* clock) {
        std::erase(waiting_, clock);
        for (std::vector<FrameClock*>* due : striking_)
            std::replace(due->begin(), due->end(), clock, static_cast<FrameClock*>(nullptr));
    }

  private:
    explicit Beat(std::chrono::nanoseconds frame) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(std::chrono::ceil<std::chrono::milliseconds>(frame));
        connect(&timer_, &QTimer::timeout, this, [this] { strike(); });
    }

    // A clock called here may wait again, for the next beat, or go; a call that hands events over may meet
    // the next beat inside this one.
    void strike() {
        std::vector<FrameClock*> due = std::exchange(waiting_, {});
        striking_.push_back(&due);
        for (FrameClock*& clock : due) {
            if (!clock)
                continue;
            clock->onBeat_ = true;
            clock->nextFrame_();
            if (clock)
                clock->onBeat_ = false;
        }
        striking_.pop_back();
        if (waiting_.empty())
            timer_.stop();
    }

    QTimer timer_;
    std::vector<FrameClock*> waiting_;
    std::vector<std::vector<FrameClock*>*> striking_; // the clocks being called at each beat under way
};

FrameClock::FrameClock(std::function<void()> nextFrame) : nextFrame_(std::move(nextFrame)) {
    frameTimer_.setSingleShot(true);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, [this] { nextFrame_(); });
}

FrameClock::~FrameClock() {
    if (beat_)
        beat_->Leave(this);
}

bool FrameClock::Admit() {
    if (beat_) {
        if (onBeat_)
            return true;
        beat_->Wait(this);
        return false;
    }
    const std::chrono::nanoseconds elapsed =
        sinceFrame_.isValid() ? std::chrono::nanoseconds(sinceFrame_.nsecsElapsed()) : frame_;
    if (elapsed >= frame_) {
        sinceFrame_.start();
        return true;
    }
    if (!frameTimer_.isActive())
        frameTimer_.start(std::chrono::ceil<std::chrono::milliseconds>(frame_ - elapsed));
    return false;
}

void FrameClock::Next() {
    if (beat_)
        beat_->Wait(this);
    else if (!frameTimer_.isActive())
        frameTimer_.start(std::chrono::ceil<std::chrono::milliseconds>(frame_));
}

void FrameClock::SetFrame(std::chrono::nanoseconds frame) {
    if (beat_)
        beat_->Leave(this);
    frame_ = frame;
    beat_ = frame == Frame ? nullptr : &Beat::Of(frame);
}

} // namespace framework
