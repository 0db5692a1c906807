#include "framework/core/date.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <QLocale>
#include <QTimeZone>

namespace framework {

namespace {

// Seconds from 1904-01-01 to 1970-01-01.
constexpr double kEpochOffset = 2082844800.0;

const QDateTime& epoch1904() {
    static const QDateTime epoch(QDate(1904, 1, 1), QTime(0, 0), QTimeZone::utc());
    return epoch;
}

// The local wall-clock time of a value, as a UTC date-time with the same fields.
QDateTime wallClock(double totalSeconds) {
    return epoch1904().addMSecs(static_cast<qint64>(std::floor(totalSeconds * 1000.0)));
}

double fromWallClock(const QDateTime& wall) {
    return static_cast<double>(epoch1904().msecsTo(wall)) / 1000.0;
}

// The system time zone with its transitions held in memory: converting through local time would make the C
// library look at the zone file for every value. It is fetched again once a second, so a change of the
// system's zone is seen soon.
const QTimeZone& systemZone() {
    using Clock = std::chrono::steady_clock;
    static QTimeZone zone = QTimeZone::systemTimeZone();
    static Clock::time_point fetchedAt = Clock::now();
    if (Clock::now() - fetchedAt > std::chrono::seconds(1)) {
        zone = QTimeZone::systemTimeZone();
        fetchedAt = Clock::now();
    }
    return zone;
}

} // namespace

double FromUnixTime(double unixSeconds) {
    const auto instant =
        QDateTime::fromSecsSinceEpoch(static_cast<qint64>(std::floor(unixSeconds)), QTimeZone::utc());
    return unixSeconds + kEpochOffset + systemZone().offsetFromUtc(instant);
}

double ToUnixTime(double totalSeconds) {
    const QDateTime wall = wallClock(totalSeconds);
    const QDateTime local(wall.date(), wall.time(), QTimeZone::systemTimeZone());
    return totalSeconds - kEpochOffset - local.offsetFromUtc();
}

double Now() {
    return FromUnixTime(static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
}

Date::Date() : totalSeconds_(Now()) {}

Date::Date(double totalSeconds) : totalSeconds_(totalSeconds) {}

int Date::Year() const {
    return wallClock(totalSeconds_).date().year();
}
int Date::Month() const {
    return wallClock(totalSeconds_).date().month();
}
int Date::Day() const {
    return wallClock(totalSeconds_).date().day();
}
int Date::Hour() const {
    return wallClock(totalSeconds_).time().hour();
}
int Date::Minute() const {
    return wallClock(totalSeconds_).time().minute();
}
int Date::Second() const {
    return wallClock(totalSeconds_).time().second();
}

void Date::SetYear(int year) {
    setDate(year, Month(), Day());
}
void Date::SetMonth(int month) {
    setDate(Year(), month, Day());
}
void Date::SetDay(int day) {
    setDate(Year(), Month(), day);
}

void Date::setDate(int year, int month, int day) {
    const double midnight =
        fromWallClock(QDateTime(wallClock(totalSeconds_).date(), QTime(0, 0), QTimeZone::utc()));
    const QDate firstOfMonth(year, std::clamp(month, 1, 12), 1);
    const QDate date = firstOfMonth.addDays(std::clamp(day, 1, firstOfMonth.daysInMonth()) - 1);
    totalSeconds_ =
        fromWallClock(QDateTime(date, QTime(0, 0), QTimeZone::utc())) + (totalSeconds_ - midnight);
}

QString Date::ShortDate() const {
    return QLocale::system().toString(wallClock(totalSeconds_).date(), QLocale::ShortFormat);
}

QString Date::ShortTime() const {
    return QLocale::system().toString(wallClock(totalSeconds_).time(), QLocale::ShortFormat);
}

QDateTime Date::ToQDateTime() const {
    const QDateTime wall = wallClock(totalSeconds_);
    return QDateTime(wall.date(), wall.time(), QTimeZone::systemTimeZone());
}

Date Date::FromQDateTime(const QDateTime& dateTime) {
    return Date(FromUnixTime(static_cast<double>(dateTime.toMSecsSinceEpoch()) / 1000.0));
}

} // namespace framework
