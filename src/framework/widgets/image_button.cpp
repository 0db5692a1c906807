/*
 * Draws a flat button with an icon and a caption, while QAbstractButton handles the presses and
 * the checked state. On a click nextCheckState settles the new state first, and then Action is
 * raised, so Action sees the new Value. IconRect and CaptionRect compute the layout afresh from
 * the current size, icon and font, and paintEvent draws from them.
 */
#include "framework/widgets/image_button.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace framework {

namespace {

constexpr int Margin = 4;
constexpr int IconGap = 6;

QString LeadingBlanks(const QString& caption) {
    qsizetype count = 0;
    while (count < caption.size() && caption[count] == ' ')
        ++count;
    return caption.left(count);
}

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

void ImageButton::SetButtonType(ButtonKind kind) {
    kind_ = kind;
    // A push button is not checkable, so SetValue(true) does nothing on it; set the type before
    // the value.
    setCheckable(kind != ButtonKind::Push);
}

// A sticky button goes down at a press and stays down however often it is pressed again.
void ImageButton::nextCheckState() {
    if (kind_ == ButtonKind::Sticky)
        setChecked(true);
    else
        QAbstractButton::nextCheckState();
}

QSize ImageButton::sizeHint() const {
    const QSize caption = fontMetrics().size(Qt::TextSingleLine, text());
    return {caption.width() + icon_.width() + 2 * Margin + IconGap,
            std::max(caption.height(), icon_.height()) + 2 * Margin};
}

// The icon keeps its proportions and shrinks to fit the button when it is larger.
QRect ImageButton::IconRect() const {
    const QSize room(width() - 2 * Margin, height() - 2 * Margin);
    QSize fitted = icon_.size();
    // Scaling would also enlarge a small icon, so one that fits is left alone. An icon of 32 by 16
    // in a room of 16 by 16 becomes 16 by 8.
    if (fitted.width() > room.width() || fitted.height() > room.height())
        fitted.scale(room, Qt::KeepAspectRatio);
    return {Margin, (height() - fitted.height()) / 2, fitted.width(), fitted.height()};
}

// Centred with its blanks, but never closer to the icon than the gap.
QRect ImageButton::CaptionRect() const {
    const QString blanks = LeadingBlanks(text());
    const QString shown = text().mid(blanks.size());
    const QFontMetrics metrics = fontMetrics();
    // The whole caption is centred, then its blanks are skipped: in a button 100 wide, a caption
    // of 40 with 10 of blanks starts at 30, and its visible text at 40.
    int left = (width() - metrics.horizontalAdvance(text())) / 2 + metrics.horizontalAdvance(blanks);
    // right() is the icon's last pixel, hence the added 1: an icon 16 wide at 4 ends at 19, so the
    // text starts at 26 or further right.
    if (!icon_.isNull())
        left = std::max(left, IconRect().right() + 1 + IconGap);
    const QSize size = metrics.size(Qt::TextSingleLine, shown);
    return {{left, (height() - size.height()) / 2}, size};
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
    // CaptionRect has already moved past the leading blanks, so drawing them here would shift the
    // text twice.
    painter.drawText(CaptionRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                     text().mid(LeadingBlanks(text()).size()));
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

} // namespace framework
