#pragma once

#include <functional>
#include <QCheckBox>
#include <QString>

namespace framework {

// A check box with a caption. Action is raised when the user toggles it, not when the program sets Value.
class CheckBox : public QCheckBox {
    Q_OBJECT

  public:
    explicit CheckBox(QWidget* parent);

    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    bool Value() const { return isChecked(); }
    void SetValue(bool checked) { setChecked(checked); }
    bool Bold() const { return font().bold(); }
    void SetBold(bool bold);
    QString HelpTag() const { return toolTip(); }
    void SetHelpTag(const QString& text) { setToolTip(text); }

    std::function<void()> Action;
};

} // namespace framework
