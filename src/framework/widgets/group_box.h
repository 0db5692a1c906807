#pragma once

#include <QGroupBox>

namespace framework {

// A frame around a group of controls, with an optional caption in its top edge. The controls stay children
// of the window's content; the group box only draws the frame behind them.
class GroupBox : public QGroupBox {
  public:
    explicit GroupBox(QWidget* parent);

    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }
    QString Caption() const { return title(); }
    void SetCaption(const QString& caption) { setTitle(caption); }
};

} // namespace framework
