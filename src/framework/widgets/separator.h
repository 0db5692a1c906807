#pragma once

#include <QFrame>

namespace framework {

// A line: horizontal when it is wider than high, else vertical.
class Separator : public QFrame {
  public:
    explicit Separator(QWidget* parent);

    void SetBounds(int left, int top, int width, int height);
};

} // namespace framework
