// Draws the bundle pictures, our own art, into the folder named on the command line.

#include <cmath>
#include <cstdio>
#include <functional>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// The palette shared by the pictures, so that a colour changed here changes in all that use it.
const QColor deepBlue(0x12, 0x3a, 0x5e);
const QColor brandBlue(0x21, 0x5a, 0x8c);
const QColor skyBlue(0x5b, 0xa4, 0xe0);
const QColor paleBlue(0xee, 0xf5, 0xfc);
const QColor buttonFace(0xee, 0xee, 0xee);
const QColor leafGreen(0x3c, 0x9a, 0x5f);

// The width of the branded column at the left of the main window; the controls start right of it.
constexpr int brandWidth = 190;

// A size in pixels, unlike one in points, does not depend on the screen's resolution, so the text
// keeps its place in pictures of fixed size.
QFont PixelFont(int pixels, bool bold) {
    QFont font("DejaVu Sans");
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A cloud of three lobes on a flat base, filling the given box.
QPainterPath CloudPath(const QRectF& box) {
    const double w = box.width();
    const double h = box.height();
    QPainterPath cloud;
    // The lobes overlap each other and the base. The default odd-even rule would leave holes where
    // two shapes cross; the winding rule keeps them filled.
    cloud.setFillRule(Qt::WindingFill);
    // The corner radius of 0.27 of the height is just under half the base's own 0.55, so its ends
    // are almost half circles.
    cloud.addRoundedRect(QRectF(box.left(), box.top() + h * 0.45, w, h * 0.55), h * 0.27, h * 0.27);
    cloud.addEllipse(QRectF(box.left() + w * 0.12, box.top() + h * 0.25, w * 0.38, h * 0.6));
    cloud.addEllipse(QRectF(box.left() + w * 0.32, box.top(), w * 0.46, h * 0.78));
    cloud.addEllipse(QRectF(box.left() + w * 0.62, box.top() + h * 0.3, w * 0.3, h * 0.5));
    // Merges the overlapping shapes into one outline.
    return cloud.simplified();
}

// An arrow pointing up (or down) whose shaft stands on the centre of the box.
QPainterPath ArrowPath(const QRectF& box, bool up) {
    const double cx = box.center().x();
    const double head = box.height() * 0.5;
    const double shaft = box.width() * 0.18;
    // y grows downwards, so an arrow pointing up has its tip at the top of the box and its tail at
    // the bottom.
    const double tip = up ? box.top() : box.bottom();
    const double base = up ? box.top() + head : box.bottom() - head;
    const double tail = up ? box.bottom() : box.top();
    QPainterPath arrow;
    // The outline runs once round from the tip. The head takes half the height and the full width,
    // and the shaft is 36% of the width: in a box 100 wide it reaches 18 to each side of the
    // centre.
    arrow.moveTo(cx, tip);
    arrow.lineTo(box.right(), base);
    arrow.lineTo(cx + shaft, base);
    arrow.lineTo(cx + shaft, tail);
    arrow.lineTo(cx - shaft, tail);
    arrow.lineTo(cx - shaft, base);
    arrow.lineTo(box.left(), base);
    arrow.closeSubpath();
    return arrow;
}

// The painter is left without a pen and with the arrow's colour as its brush, so a caller that
// draws on must set its own.
void DrawCloudWithArrow(QPainter& painter, const QRectF& box, const QColor& cloud, const QColor& arrow,
                        bool up) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(cloud);
    painter.drawPath(CloudPath(box));
    const double size = box.height() * 0.5;
    // The arrow is half as high as the cloud and starts 38% down, so it ends at 88% and stays
    // above the flat base. For a cloud 78 high at y = 65 it runs from 94.64 to 133.64, with the
    // cloud ending at 143.
    const QRectF arrowBox(box.center().x() - size * 0.4, box.top() + box.height() * 0.38, size * 0.8, size);
    painter.setBrush(arrow);
    painter.drawPath(ArrowPath(arrowBox, up));
}

void DrawBrandColumn(QPainter& painter) {
    QLinearGradient column(0, 0, 0, 480);
    column.setColorAt(0, brandBlue);
    column.setColorAt(1, deepBlue);
    painter.fillRect(QRect(0, 0, brandWidth, 480), column);
    painter.fillRect(QRect(brandWidth, 0, 3, 480), skyBlue);

    // The glow fades to fully transparent at radius 90, the radius of the circle drawn with it, so
    // no edge shows. Its centre, x = 95, is half of brandWidth; a change of that width must move
    // the glow, the cloud and the bars too.
    QRadialGradient glow(QPointF(95, 105), 90);
    glow.setColorAt(0, QColor(255, 255, 255, 60));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(QPointF(95, 105), 90, 90);
    DrawCloudWithArrow(painter, QRectF(35, 65, 120, 78), Qt::white, skyBlue, true);

    // Text is drawn with the pen, which the cloud has just switched off.
    painter.setPen(Qt::white);
    painter.setFont(PixelFont(28, true));
    painter.drawText(QRect(0, 165, brandWidth, 40), Qt::AlignCenter, "Quorvane");
    painter.setPen(QColor(0xd6, 0xe8, 0xf8));
    painter.setFont(PixelFont(13, false));
    painter.drawText(QRect(15, 210, brandWidth - 30, 60), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     "Know your online backup before it starts.");

    // A quiet skyline of rising bars at the foot of the column: data on its way up.
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 7; ++i) {
        // The sine moves the height between 30 and 78: bar 0 gets 30 + 24 = 54, bar 2 gets 77 and
        // bar 5 gets 30. The bars are 14 wide at steps of 21, so the last ends at x = 162, inside
        // the column.
        const int height = 30 + int(24 * std::sin(i * 0.9) + 24);
        painter.setBrush(QColor(255, 255, 255, 28 + i * 4));
        painter.drawRoundedRect(QRectF(22 + i * 21, 460 - height, 14, height), 3, 3);
    }
}

QImage Template() {
    QImage image(676, 480, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient face(0, 0, 0, 480);
    face.setColorAt(0, Qt::white);
    face.setColorAt(1, paleBlue);
    // A new QImage holds undefined pixels, so the background has to cover all of it before
    // anything else is drawn.
    painter.fillRect(image.rect(), face);
    DrawBrandColumn(painter);
    return image;
}

// A sheet with three bulleted rows: the list of a backup's files.
QImage Ctlicon() {
    QImage image(16, 14, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(brandBlue);
    painter.setBrush(Qt::white);
    // A one-pixel pen draws a rectangle one pixel larger than its given size, so 15 x 13 puts the
    // border exactly on the edge of the 16 x 14 picture.
    painter.drawRect(0, 0, 15, 13);
    for (int row = 0; row < 3; ++row) {
        // The rows start at y = 3, 6 and 9 and are 2 high, which leaves one clear pixel between
        // them.
        const int y = 3 + row * 3;
        painter.fillRect(QRect(3, y, 2, 2), skyBlue);
        painter.fillRect(QRect(6, y, 7, 2), deepBlue);
    }
    return image;
}

QImage QuestionMark() {
    QImage image(30, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient ball(0, 2, 0, 30);
    ball.setColorAt(0, skyBlue);
    ball.setColorAt(1, brandBlue);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ball);
    painter.drawEllipse(QRectF(1.5, 2.5, 27, 27));
    // The ball was drawn without a pen, and the question mark needs one.
    painter.setPen(Qt::white);
    painter.setFont(PixelFont(21, true));
    painter.drawText(QRectF(1.5, 2.5, 27, 27), Qt::AlignCenter, "?");
    return image;
}

// A 48 x 48 button icon: a rounded blue tile on the button's face, with a symbol drawn on it.
QImage ButtonIcon(const std::function<void(QPainter&)>& symbol) {
    QImage image(48, 48, QImage::Format_RGB32);
    // The format has no transparency, so the corners outside the rounded tile must already have
    // the button's colour.
    image.fill(buttonFace);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient tile(0, 2, 0, 46);
    tile.setColorAt(0, skyBlue);
    tile.setColorAt(1, brandBlue);
    painter.setPen(QPen(deepBlue, 1));
    painter.setBrush(tile);
    // The half-pixel offset puts the one-pixel outline on whole pixels, which keeps its straight
    // sides sharp under antialiasing.
    painter.drawRoundedRect(QRectF(2.5, 2.5, 43, 43), 9, 9);
    // The symbol inherits antialiasing along with the tile's pen and brush, so it must set the
    // colours it needs.
    symbol(painter);
    return image;
}

// Sliders: the scan's settings.
void DrawSliders(QPainter& painter) {
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    const int knobs[] = {18, 30, 22};
    for (int i = 0; i < 3; ++i) {
        const double y = 14 + i * 10;
        painter.drawLine(QPointF(11, y), QPointF(37, y));
    }
    painter.setPen(QPen(deepBlue, 1.5));
    painter.setBrush(Qt::white);
    // The knobs come in a second pass, over the finished tracks at y = 14, 24 and 34.
    for (int i = 0; i < 3; ++i)
        painter.drawEllipse(QPointF(knobs[i], 14 + i * 10), 4, 4);
}

void DrawUpload(QPainter& painter) {
    // The box is centred on x = 24, the middle of the 48-pixel tile.
    DrawCloudWithArrow(painter, QRectF(7, 10, 34, 26), Qt::white, leafGreen, true);
}

// A folder with an arrow bringing the files back into it.
void DrawRestore(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    QPainterPath folder;
    folder.moveTo(9, 16);
    folder.lineTo(19, 16);
    folder.lineTo(22, 19);
    folder.lineTo(39, 19);
    folder.lineTo(39, 37);
    folder.lineTo(9, 37);
    folder.closeSubpath();
    painter.drawPath(folder);
    painter.setBrush(leafGreen);
    // Drawn after the folder to lie on top of it, and centred on the same x = 24.
    painter.drawPath(ArrowPath(QRectF(17, 21, 14, 14), false));
}

// A speed gauge with its needle well to the right.
void DrawGauge(QPainter& painter) {
    const QRectF dial(9, 11, 30, 30);
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this is
    // the upper half of the circle.
    painter.drawArc(dial, 0 * 16, 180 * 16);
    painter.setPen(QPen(leafGreen, 4, Qt::SolidLine, Qt::RoundCap));
    // Paints the rightmost 50 degrees again in green, over the white arc.
    painter.drawArc(dial, 0 * 16, 50 * 16);
    painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
    // The needle goes 10 right and 8 up, about 39 degrees, and so points into the green part.
    painter.drawLine(dial.center(), dial.center() + QPointF(10, -8));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(dial.center(), 3, 3);
    painter.drawRoundedRect(QRectF(14, 31, 20, 4), 2, 2);
}

bool Save(const QImage& image, const QDir& folder, const QString& name) {
    // Without a format Qt goes by the file's extension. The quality of 95 is for the JPEG files;
    // -1 asks for the default.
    if (image.save(folder.filePath(name), nullptr, name.endsWith(".jpg") ? 95 : -1))
        return true;
    std::fprintf(stderr, "make_pictures: cannot write %s\n", qPrintable(folder.filePath(name)));
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    // Qt needs the application object before fonts can be used to draw text.
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_pictures OUTDIR\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // The chain stops at the first picture that cannot be written; those before it stay in the
    // folder. The folder itself is not created, so a missing one fails at the first picture.
    const bool written = Save(Template(), folder, "Template.png") && Save(Ctlicon(), folder, "Ctlicon.bmp") &&
                         Save(QuestionMark(), folder, "questionmark_48.bmp") &&
                         Save(ButtonIcon(DrawSliders), folder, "AdvancedMode.jpg") &&
                         Save(ButtonIcon(DrawUpload), folder, "Backup.jpg") &&
                         Save(ButtonIcon(DrawRestore), folder, "Restore.jpg") &&
                         Save(ButtonIcon(DrawGauge), folder, "TestConnection.jpg");
    // The exit code is 1 for a failed write, apart from the 2 for wrong arguments.
    return written ? 0 : 1;
}
