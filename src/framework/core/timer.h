#pragma once

#include <functional>
#include <QObject>
#include <QTimer>

namespace framework {

// The framework's timer modes, by their numbers.
enum class TimerMode { Off = 0, Single = 1, Multiple = 2 };

// A non-visual control that raises Action on the user-interface thread every Period milliseconds while it is
// enabled and its mode is not Off. A single-mode timer fires once, then its mode becomes Off. It starts
// enabled, repeating, with a period of 1000 ms. A tick never comes before its period has passed.
class Timer : public QObject {
  public:
    explicit Timer(QObject* parent = nullptr);

    std::function<void()> Action;

    void SetMode(TimerMode mode);
    TimerMode Mode() const { return mode_; }
    // Setting the period of a running timer starts its countdown afresh.
    void SetPeriod(int milliseconds);
    int Period() const { return period_; }
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    bool Running() const { return timer_.isActive(); }

  private:
    void restart();
    void fire();

    QTimer timer_;
    TimerMode mode_ = TimerMode::Multiple;
    int period_ = 1000;
    bool enabled_ = true;
};

} // namespace framework
