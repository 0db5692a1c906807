#pragma once

#include <functional>
#include <QString>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace framework {

// A text entry field, single-line by default. A multi-line field wraps its text and keeps line breaks; its
// text uses the system's line break, a carriage return, whatever line ends were given to it.
class EditField : public QWidget {
    Q_OBJECT

  public:
    explicit EditField(QWidget* parent, bool multiLine = false);

    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }
    bool MultiLine() const { return area_ != nullptr; }
    QString Text() const;
    void SetText(const QString& text);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled) { setEnabled(enabled); }
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    // A carriage return in the help tag breaks its line.
    QString HelpTag() const { return helpTag_; }
    void SetHelpTag(const QString& text);
    bool Bold() const { return font().bold(); }
    void SetBold(bool bold);
    // The text size in the design's points (see AtDesignSize); 0 is the standard size.
    double TextSize() const { return textSize_; }
    void SetTextSize(double points);

    // Raised whenever the text changes, by the user or by the program.
    std::function<void()> TextChange;

  private:
    void RaiseTextChange();

    QLineEdit* line_ = nullptr;
    QPlainTextEdit* area_ = nullptr;
    double textSize_ = 0;
    QString helpTag_;
};

} // namespace framework
