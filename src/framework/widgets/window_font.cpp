/*
 * Picks the font for the whole application and derives other sizes from it, in pixels so that text
 * keeps its size at any screen resolution. UseWindowFont should run before the other sizes are
 * asked for, because they start from the application font.
 */
#include "framework/widgets/window_font.h"

#include <algorithm>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

namespace framework {

namespace {

const QString DesignFamily = QStringLiteral("Liberation Sans");
// A 9-point system font on a 96-dpi screen, the size that the designed boxes fit.
constexpr int StandardPixels = 12;
constexpr int SmallReduction = 2;
constexpr int SmallestPixels = 6;

// A font set in points reports no pixel size of its own, so the resolved font is measured instead.
int PixelsOf(const QFont& font) {
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

} // namespace

QFont WindowFont() {
    QFont font = QFontDatabase::hasFamily(DesignFamily)
                     ? QFont(DesignFamily)
                     : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(StandardPixels);
    return font;
}

void UseWindowFont() {
    QApplication::setFont(WindowFont());
}

QFont AtDesignSize(QFont font, double points) {
    font.setPixelSize(points > 0 ? qRound(points) : PixelsOf(QApplication::font()));
    return font;
}

QFont SmallWindowFont() {
    QFont font = QApplication::font();
    // A 12-pixel font gives 10, while one of 7 gives 6 and not 5.
    font.setPixelSize(std::max(SmallestPixels, PixelsOf(font) - SmallReduction));
    return font;
}

} // namespace framework
