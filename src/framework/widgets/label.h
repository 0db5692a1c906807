#pragma once

#include "framework/widgets/frame_clock.h"

#include <functional>
#include <QColor>
#include <QLabel>
#include <QString>

namespace framework {

enum class TextAlign { Left, Center, Right };

// A text on the window. One line unless made multiline; black in the system font until told otherwise. A
// carriage return in the text breaks the line.
//
// Text always answers the latest text set. What the label shows follows at display rate: a text set within a
// frame of the last one shown is shown at the start of the next frame, with every text set meanwhile but the
// last skipped, so a label that a scan sets for every file costs one layout and paint a frame, not one a
// file.
class Label : public QLabel {
  public:
    explicit Label(QWidget* parent);

    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }

    void SetText(const QString& text);
    // The text that make gives, made only once it is asked for or shown: of the texts that a scan sets for
    // every file, only those shown are made.
    void SetTextBy(std::function<QString()> make);
    QString Text() const;
    // Shows its texts at most once in this time instead of once a frame; the latest text is still shown
    // within it.
    void SetShowInterval(std::chrono::nanoseconds interval) { frames_.SetFrame(interval); }
    void SetTextAlign(TextAlign align);
    TextAlign Align() const { return align_; }
    void SetBold(bool bold);
    bool Bold() const { return bold_; }
    void SetItalic(bool italic);
    bool Italic() const { return italic_; }
    // In the design's points (see AtDesignSize); 0 is the font's standard size.
    void SetTextSize(double points);
    double TextSize() const { return textSize_; }
    void SetTextColor(const QColor& color);
    QColor TextColor() const { return textColor_; }
    void SetMultiline(bool multiline) { setWordWrap(multiline); }
    bool Multiline() const { return wordWrap(); }
    // A font family, or "System" (the application font) or "SmallSystem" (a smaller application font).
    void SetTextFont(const QString& name);
    QString TextFont() const { return textFont_; }

  private:
    void applyFont();
    void showText();

    mutable QString text_;
    mutable std::function<QString()> makeText_; // the text still to be made, if any
    FrameClock frames_{[this] {
        if (frames_.Admit())
            showText();
    }};
    TextAlign align_ = TextAlign::Left;
    bool bold_ = false;
    bool italic_ = false;
    double textSize_ = 0;
    QColor textColor_ = Qt::black;
    QString textFont_ = "System";
};

} // namespace framework
