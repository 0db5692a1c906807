#pragma once

#include <QDateTime>
#include <QString>

// Date-time values count seconds, with fractions, since 1 January 1904 00:00 local time.
namespace framework {

double FromUnixTime(double unixSeconds);
double ToUnixTime(double totalSeconds);
double Now();

class Date {
  public:
    Date();
    explicit Date(double totalSeconds);

    double TotalSeconds() const { return totalSeconds_; }
    void SetTotalSeconds(double totalSeconds) { totalSeconds_ = totalSeconds; }

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    // Each setter keeps the other fields; a day beyond the month's end is clamped to its last day.
    void SetYear(int year);
    void SetMonth(int month);
    void SetDay(int day);

    QString ShortDate() const;
    QString ShortTime() const;
    QDateTime ToQDateTime() const;
    static Date FromQDateTime(const QDateTime& dateTime);

  private:
    void setDate(int year, int month, int day);

    double totalSeconds_ = 0;
};

} // namespace framework
