/*
 * Draws a ring of fading spokes and moves the fade on by one spoke at each beat of turn_. Show,
 * hide and enable events go through updateTurning, which starts the chain of beats; step then
 * keeps it going by asking for the next one.
 */
#include "framework/widgets/progress_wheel.h"

#include <algorithm>
#include <QEvent>
#include <QPainter>
#include <utility>

namespace framework {

namespace {

constexpr int Spokes = 12;
constexpr std::chrono::milliseconds Step(100);

} // namespace

ProgressWheel::ProgressWheel(QWidget* parent) : QWidget(parent) {
    turn_.SetFrame(Step);
}

void ProgressWheel::step() {
    // A beat asked for before the wheel stopped ends the chain here.
    if (!turning_)
        return;
    step_ = (step_ + 1) % Spokes;
    update();
    turn_.Next();
}

void ProgressWheel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = std::min(width(), height()) / 2.0;
    painter.translate(width() / 2.0, height() / 2.0);
    for (int spoke = 0; spoke < Spokes; ++spoke) {
        QColor color =
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
        // Opacity runs from 0.2 to 1: with step_ 3, spoke 3 is faintest and spoke 2, at distance
        // 11, is solid.
        color.setAlphaF(0.2 + 0.8 * ((spoke - step_ + Spokes) % Spokes) / (Spokes - 1.0));
        painter.setPen(QPen(color, std::max(1.5, radius / 5), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.9));
        painter.rotate(360.0 / Spokes);
    }
}

void ProgressWheel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateTurning();
}

void ProgressWheel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    updateTurning();
}

void ProgressWheel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        updateTurning();
}

void ProgressWheel::updateTurning() {
    const bool turning = isVisible() && isEnabled();
    // Asks for a beat only on the change from still to turning, so repeated events start no second
    // chain.
    if (turning && !std::exchange(turning_, true))
        turn_.Next();
    turning_ = turning;
}

} // namespace framework
