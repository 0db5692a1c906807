#pragma once

#include "framework/widgets/frame_clock.h"

#include <QWidget>

namespace framework {

// A busy indicator that turns while it is visible and enabled.
class ProgressWheel : public QWidget {
  public:
    explicit ProgressWheel(QWidget* parent);

    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }
    bool Spinning() const { return turning_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void updateTurning();
    void step();

    // Steps on the beat of the texts shown ten times a second, so that both are painted in one frame.
    FrameClock turn_{[this] { step(); }};
    bool turning_ = false;
    int step_ = 0;
};

} // namespace framework
