#pragma once

#include <QTimer>
#include <QWidget>

namespace framework {

// A busy indicator that turns while it is visible and enabled.
class ProgressWheel : public QWidget {
  public:
    explicit ProgressWheel(QWidget* parent);

    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }
    bool Spinning() const { return turn_.isActive(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void updateTurning();

    QTimer turn_;
    int step_ = 0;
};

} // namespace framework
