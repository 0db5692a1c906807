/*
 * Keeps a date-time as separate fields and uses a Qt editor to show and change them. Each setter
 * stores its field and calls showValue, which fills the editor; a change made in the editor comes
 * back through takeEdit. The fields are the master copy, because the editor cannot hold a half-set
 * date or a day past the month's end.
 */
#include "framework/widgets/date_control.h"

#include "framework/core/errors.h"

#include <algorithm>
#include <cmath>
#include <QDateTimeEdit>
#include <QLocale>
#include <QSignalBlocker>

namespace framework {

namespace {

// Used while no year is set, so that February still allows day 29.
constexpr int LeapYear = 2000;

int Checked(int value, int highest, const char* field) {
    if (value < 0 || value > highest)
        throw OutOfBoundsException(QString("%1 %2 is out of range").arg(field).arg(value));
    return value;
}

int DaysInMonth(int year, int month) {
    return QDate(year > 0 ? year : LeapYear, month, 1).daysInMonth();
}

} // namespace

DateControl::DateControl(QWidget* parent) : QWidget(parent), editor_(new QDateTimeEdit(this)) {
    editor_->setDisplayFormat(QLocale::system().dateFormat(QLocale::ShortFormat));
    editor_->setCalendarPopup(true);
    // Qt shows this text in place of the minimum date-time, which showValue uses for "no date".
    editor_->setSpecialValueText(" ");
    connect(editor_, &QDateTimeEdit::dateTimeChanged, this, [this] { takeEdit(); });
    showValue();
}

bool DateControl::HasDate() const {
    return year_ > 0 && month_ > 0 && day_ > 0;
}

int DateControl::Day() const {
    return month_ > 0 ? std::min(day_, DaysInMonth(year_, month_)) : day_;
}

void DateControl::SetYear(int year) {
    year_ = Checked(year, 9999, "Year");
    showValue();
}

void DateControl::SetMonth(int month) {
    month_ = Checked(month, 12, "Month");
    showValue();
}

void DateControl::SetDay(int day) {
    day_ = Checked(day, 31, "Day");
    showValue();
}

void DateControl::SetHour(int hour) {
    hour_ = Checked(hour, 23, "Hour");
    showValue();
}

void DateControl::SetMinute(int minute) {
    minute_ = Checked(minute, 59, "Minute");
    showValue();
}

void DateControl::SetSecond(int second) {
    second_ = Checked(second, 59, "Second");
    fraction_ = 0;
    showValue();
}

void DateControl::SetValue(const Date& value) {
    year_ = value.Year();
    month_ = value.Month();
    day_ = value.Day();
    hour_ = value.Hour();
    minute_ = value.Minute();
    second_ = value.Second();
    // Keeps the part below a second, which the whole-number fields cannot hold: 10.25 leaves 0.25.
    fraction_ = value.TotalSeconds() - std::floor(value.TotalSeconds());
    showValue();
}

Date DateControl::Value() const {
    if (!HasDate())
        return Date(0.0);
    Date date(0.0);
    date.SetYear(year_);
    date.SetMonth(month_);
    date.SetDay(Day());
    return Date(date.TotalSeconds() + hour_ * 3600.0 + minute_ * 60.0 + second_ + fraction_);
}

void DateControl::resizeEvent(QResizeEvent*) {
    editor_->setGeometry(rect());
}

void DateControl::takeEdit() {
    const QDateTime edited = editor_->dateTime();
    // The minimum stands for "no date", so it never overwrites the fields.
    if (edited == editor_->minimumDateTime())
        return;
    year_ = edited.date().year();
    month_ = edited.date().month();
    day_ = edited.date().day();
    hour_ = edited.time().hour();
    minute_ = edited.time().minute();
    second_ = edited.time().second();
    fraction_ = 0;
}

void DateControl::showValue() {
    // Without the blocker, setDateTime would run takeEdit and overwrite the day that was set: 31
    // shown in month 2 would be stored as 28 or 29, and the fraction would be lost.
    const QSignalBlocker quiet(editor_);
    if (HasDate())
        editor_->setDateTime(QDateTime(QDate(year_, month_, Day()), QTime(hour_, minute_, second_)));
    else
        editor_->setDateTime(editor_->minimumDateTime());
}

} // namespace framework
