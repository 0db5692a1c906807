/*
 * Puts a single-line and a multi-line Qt editor behind one interface. The constructor creates
 * either line_ or area_ and leaves the other null, and the other methods pick their branch by
 * that. Changes in the editor reach the owner through TextChange.
 */
#include "framework/widgets/edit_field.h"

#include "framework/core/text.h"
#include "framework/widgets/window_font.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace framework {

EditField::EditField(QWidget* parent, bool multiLine) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* editor = nullptr;
    if (multiLine) {
        area_ = new QPlainTextEdit(this);
        // Tab moves to the next control instead of entering a tab character.
        area_->setTabChangesFocus(true);
        connect(area_, &QPlainTextEdit::textChanged, this, &EditField::RaiseTextChange);
        editor = area_;
    } else {
        line_ = new QLineEdit(this);
        connect(line_, &QLineEdit::textChanged, this, &EditField::RaiseTextChange);
        editor = line_;
    }
    layout->addWidget(editor);
    // Focus given to this outer widget goes to the editor inside it.
    setFocusProxy(editor);
}

QString EditField::Text() const {
    if (line_)
        return line_->text();
    return area_->toPlainText().replace(u'\n', u'\r');
}

void EditField::SetText(const QString& text) {
    if (line_) {
        line_->setText(text);
        return;
    }
    QString lines = text;
    // The pairs must go first: replacing single carriage returns first would turn "a\r\nb" into
    // "a\n\nb", with an extra empty line.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    area_->setPlainText(lines);
}

bool EditField::ReadOnly() const {
    return line_ ? line_->isReadOnly() : area_->isReadOnly();
}

void EditField::SetReadOnly(bool readOnly) {
    if (line_)
        line_->setReadOnly(readOnly);
    else
        area_->setReadOnly(readOnly);
}

void EditField::SetBold(bool bold) {
    QFont bolder = font();
    bolder.setBold(bold);
    setFont(bolder);
}

void EditField::SetTextSize(double points) {
    textSize_ = points;
    setFont(AtDesignSize(font(), points));
}

void EditField::RaiseTextChange() {
    if (TextChange)
        TextChange();
}

void EditField::SetHelpTag(const QString& text) {
    helpTag_ = text;
    setToolTip(ShownLineBreaks(text));
}

} // namespace framework
