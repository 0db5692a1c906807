/*
 * Shows a text no more often than its frame clock admits. Setting a text only stores it, or the
 * function that makes it; when the clock puts the showing off, its callback asks again later and
 * then calls showText. The font settings are kept as separate fields, from which applyFont builds
 * the font.
 */
#include "framework/widgets/label.h"

#include "framework/core/text.h"
#include "framework/widgets/window_font.h"

#include <QApplication>
#include <utility>

namespace framework {

namespace {

QFont BaseFont(const QString& name) {
    if (name == "SmallSystem")
        return SmallWindowFont();
    QFont font = QApplication::font();
    if (!name.isEmpty() && name != "System")
        font.setFamily(name);
    return font;
}

Qt::Alignment HorizontalAlignment(TextAlign align) {
    switch (align) {
    case TextAlign::Center:
        return Qt::AlignHCenter;
    case TextAlign::Right:
        return Qt::AlignRight;
    case TextAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

} // namespace

Label::Label(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    SetTextAlign(TextAlign::Left);
    SetTextColor(textColor_);
    applyFont();
}

void Label::SetText(const QString& text) {
    text_ = text;
    // A function still waiting from SetTextBy would otherwise replace this text at the next call
    // of Text.
    makeText_ = nullptr;
    if (frames_.Admit())
        showText();
}

void Label::SetTextBy(std::function<QString()> make) {
    makeText_ = std::move(make);
    if (frames_.Admit())
        showText();
}

QString Label::Text() const {
    // The function is taken out before it is called, so it runs once and later calls answer from
    // text_.
    if (makeText_)
        text_ = std::exchange(makeText_, nullptr)();
    return text_;
}

void Label::showText() {
    setText(ShownLineBreaks(Text()));
}

void Label::SetTextAlign(TextAlign align) {
    align_ = align;
    // setAlignment replaces the vertical part as well, so the top has to be given each time.
    setAlignment(HorizontalAlignment(align) | Qt::AlignTop);
}

void Label::SetBold(bool bold) {
    bold_ = bold;
    applyFont();
}

void Label::SetItalic(bool italic) {
    italic_ = italic;
    applyFont();
}

void Label::SetTextSize(double points) {
    textSize_ = points;
    applyFont();
}

void Label::SetTextColor(const QColor& color) {
    textColor_ = color;
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, color);
    setPalette(colors);
}

void Label::SetTextFont(const QString& name) {
    textFont_ = name;
    applyFont();
}

void Label::applyFont() {
    // Starting from the base font each time lets a size of 0 bring back the standard size.
    QFont font = BaseFont(textFont_);
    if (textSize_ > 0)
        font = AtDesignSize(font, textSize_);
    font.setBold(bold_);
    font.setItalic(italic_);
    setFont(font);
}

} // namespace framework
