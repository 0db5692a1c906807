#pragma once

#include <functional>
#include <QAbstractButton>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace framework {

// A flat button with an icon at its left and a centred caption; blanks at the start of the caption are kept
// and shown, so a caption can make room for the icon. Where they make too little room for the font in use,
// the caption moves right to keep a gap from the icon. A sticky button stays down once pressed until the
// program sets Value to false; a toggle button changes Value at every press; a push button never stays down.
class ImageButton : public QAbstractButton {
    Q_OBJECT

  public:
    enum class ButtonKind { Push = 0, Toggle = 1, Sticky = 2 };

    explicit ImageButton(QWidget* parent);

    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);
    QPixmap Icon() const { return icon_; }
    void SetIcon(const QPixmap& icon);
    void SetIcon(const QImage& icon) { SetIcon(QPixmap::fromImage(icon)); }
    bool Bold() const { return font().bold(); }
    void SetBold(bool bold);
    ButtonKind ButtonType() const { return kind_; }
    void SetButtonType(ButtonKind kind);
    // Whether the button is down; only toggle and sticky buttons stay down.
    bool Value() const { return isChecked(); }
    void SetValue(bool down) { setChecked(down); }
    QString HelpTag() const { return toolTip(); }
    void SetHelpTag(const QString& text) { setToolTip(text); }

    std::function<void()> Action;

    QSize sizeHint() const override;
    // Where the icon and the caption's text (after its leading blanks) are drawn.
    QRect IconRect() const;
    QRect CaptionRect() const;

  protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap icon_;
    ButtonKind kind_ = ButtonKind::Push;
};

} // namespace framework
