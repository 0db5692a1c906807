#include "framework/core/date.h"

#include "framework/core/ticks.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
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
// system's zone is seen soon. The offset found last is kept with the span between the zone's transitions
// around it, in which every instant has that offset: a scan converts the modification time of every file, and
// most of them fall in one span.
struct ZoneOffsets {
    QTimeZone zone = QTimeZone::systemTimeZone();
    int64_t fetchedAt = CoarseNanoseconds();
    qint64 spanFrom = 1; // [spanFrom, spanUntil) in seconds since 1970; empty until an offset is found
    qint64 spanUntil = 0;
    int offset = 0;
};

ZoneOffsets& zoneOffsets() {
    static ZoneOffsets offsets;
    if (CoarseNanoseconds() - offsets.fetchedAt > 1'000'000'000)
        offsets = ZoneOffsets();
    return offsets;
}

int offsetFromUtcAt(qint64 unixSecond) {
    ZoneOffsets& offsets = zoneOffsets();
    if (unixSecond >= offsets.spanFrom && unixSecond < offsets.spanUntil)
        return offsets.offset;
    const QDateTime instant = QDateTime::fromSecsSinceEpoch(unixSecond, QTimeZone::utc());
    offsets.offset = offsets.zone.offsetFromUtc(instant);
    const QTimeZone::OffsetData previous = offsets.zone.previousTransition(instant);
    const QTimeZone::OffsetData next = offsets.zone.nextTransition(instant);
    if (!previous.atUtc.isValid())
        offsets.spanFrom = std::numeric_limits<qint64>::min();
    else if (previous.offsetFromUtc == offsets.offset)
        offsets.spanFrom = previous.atUtc.toSecsSinceEpoch();
    else
        offsets.spanFrom = unixSecond; // the instant is a transition itself
    offsets.spanUntil =
        next.atUtc.isValid() ? next.atUtc.toSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    return offsets.offset;
}

} // namespace

double FromUnixTime(double unixSeconds) {
    return unixSeconds + kEpochOffset + offsetFromUtcAt(static_cast<qint64>(std::floor(unixSeconds)));
}

double ToUnixTime(double totalSeconds) {
    const QDateTime wall = wallClock(totalSeconds);
    const QDateTime local(wall.date(), wall.time(), QTimeZone::systemTimeZone());
    return totalSeconds - kEpochOffset - local.offsetFromUtc();
}

// To the microsecond, so that short spans (a speed test of a few milliseconds) are timed as finely as the
// system's clock allows.
double Now() {
    const std::chrono::duration<double> sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return FromUnixTime(sinceEpoch.count());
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
