#pragma once

#include <functional>
#include <QPushButton>
#include <QString>

namespace framework {

// A push button. An "&" in the caption marks the next letter as its access key. The window presses its
// default button when Return or Enter reaches the window.
class PushButton : public QPushButton {
  public:
    explicit PushButton(QWidget* parent);

    std::function<void()> Action;

    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }
    void SetCaption(const QString& caption) { setText(caption); }
    QString Caption() const { return text(); }
    QString HelpTag() const { return toolTip(); }
    void SetHelpTag(const QString& text) { setToolTip(text); }
    void SetDefault(bool isDefault);
    bool IsDefault() const { return default_; }

  private:
    bool default_ = false;
};

} // namespace framework
