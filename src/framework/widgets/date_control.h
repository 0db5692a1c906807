#pragma once

#include "framework/core/date.h"

#include <QWidget>

class QDateTimeEdit;

namespace framework {

// A date picker. It starts with no date set (year, month and day 0). Year, month and day can be set one at a
// time without carrying the date into another month: the control keeps the day as it was set and shows and
// gives the last day of the month when the month is shorter (31 January, then month 2, gives 28 or 29
// February; setting month 3 after that gives 31 March again). The time of day stays as it was (00:00:00 on a
// new control) unless it is set.
class DateControl : public QWidget {
  public:
    explicit DateControl(QWidget* parent);

    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }

    // Year, month and day are all set.
    bool HasDate() const;
    int Year() const { return year_; }
    int Month() const { return month_; }
    // The day as shown: the day that was set, or the month's last day when the month is shorter.
    int Day() const;
    int Hour() const { return hour_; }
    int Minute() const { return minute_; }
    int Second() const { return second_; }
    // Each throws OutOfBoundsException for a value outside the field's range (year 0 to 9999, month 0 to 12,
    // day 0 to 31, hour 0 to 23, minute and second 0 to 59).
    void SetYear(int year);
    void SetMonth(int month);
    void SetDay(int day);
    void SetHour(int hour);
    void SetMinute(int minute);
    void SetSecond(int second);

    void SetValue(const Date& value);
    // The date-time as shown; Date(0) (1 January 1904) while no date is set.
    Date Value() const;
    // The value as date-time seconds since 1904.
    double DateValue() const { return Value().TotalSeconds(); }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void takeEdit();
    void showValue();

    QDateTimeEdit* editor_;
    int year_ = 0;
    int month_ = 0;
    int day_ = 0;
    int hour_ = 0;
    int minute_ = 0;
    int second_ = 0;
    double fraction_ = 0;
};

} // namespace framework
