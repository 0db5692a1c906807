/*
 * A button that draws its own icon, caption and focus frame and calls Action, when set, at a
 * click. The kind decides whether it can be checked and how a press changes that; painting shows a
 * checked button like one held down.
 */
#include "framework/image_button.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace framework {

namespace {
constexpr int Margin = 4;
} // namespace

ImageButton::ImageButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (Action)
            Action();
    });
}

void ImageButton::SetCaption(const QString& caption) {
    setText(caption);
    update();
}

void ImageButton::SetIcon(const QPixmap& icon) {
    icon_ = icon;
    update();
}

void ImageButton::SetBold(bool bold) {
    QFont bolder = font();
    bolder.setBold(bold);
    setFont(bolder);
}

// A push button holds no checked state; for the other kinds nextCheckState() decides what a click
// does to it.
void ImageButton::SetButtonType(ButtonKind kind) {
    kind_ = kind;
    setCheckable(kind != ButtonKind::Push);
}

// A sticky button goes down at a press and stays down however often it is pressed again.
void ImageButton::nextCheckState() {
    if (kind_ == ButtonKind::Sticky)
        setChecked(true);
    else
        QAbstractButton::nextCheckState();
}

// The three margins lie left of the icon, between icon and caption, and right of the caption. A 50
// by 14 caption with a 16 by 16 icon gives 78 by 24.
QSize ImageButton::sizeHint() const {
    const QSize caption = fontMetrics().size(Qt::TextSingleLine, text());
    return {caption.width() + icon_.width() + 3 * Margin,
            std::max(caption.height(), icon_.height()) + 2 * Margin};
}

// The icon keeps its proportions and shrinks to fit the button when it is larger.
QRect ImageButton::IconRect() const {
    // In a 40 by 24 button the room is 32 by 16, so a 32 by 32 icon shrinks to 16 by 16 and sits
    // at height 4. A smaller icon is not enlarged.
    const QSize room(width() - 2 * Margin, height() - 2 * Margin);
    QSize fitted = icon_.size();
    if (fitted.width() > room.width() || fitted.height() > room.height())
        fitted.scale(room, Qt::KeepAspectRatio);
    return {Margin, (height() - fitted.height()) / 2, fitted.width(), fitted.height()};
}

void ImageButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool down = isDown() || isChecked();
    if (down)
        painter.fillRect(rect(), palette().midlight());
    if (!icon_.isNull())
        painter.drawPixmap(IconRect(), icon_);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    // The caption is centred in the whole button less its side margins, not in the space beside
    // the icon.
    painter.drawText(rect().adjusted(Margin, 0, -Margin, 0), Qt::AlignCenter | Qt::TextSingleLine, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

} // namespace framework
