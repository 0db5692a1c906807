#include "app/guard.h"
#include "framework/core/numbers.h"
#include "framework/widgets/label.h"
#include "main_window/quorvane.h"

#include <cmath>
#include <QStringBuilder>
#include <vector>

namespace {

struct Division {
    long long quotient;
    long long remainder; // from 0 to the divisor - 1
};

// Division rounding the quotient down, so that the remainder is never negative.
Division DivideDown(long long value, long long divisor) {
    Division result{value / divisor, value % divisor};
    if (result.remainder < 0) {
        result.remainder += divisor;
        --result.quotient;
    }
    return result;
}

QString TwoDigits(long long value) {
    return QString::number(value).rightJustified(2, '0');
}

// Hours, minutes and seconds of a duration, the fraction of a second dropped. The hours are not reduced to
// a day: an upload of several days must not read as a few hours. A negative duration (a negative
// compression factor gives one) reads as the time of day that lies that long before a midnight, as a clock
// shows it: -1 second reads 23:59:59. Durations beyond the 64-bit range of seconds are held at its ends.
QString ClockText(double seconds) {
    const Division minutes = DivideDown(framework::ToInteger(std::floor(seconds)), 60);
    const Division hours = DivideDown(minutes.quotient, 60);
    const long long h = hours.quotient < 0 ? DivideDown(hours.quotient, 24).remainder : hours.quotient;
    return TwoDigits(h) + ":" + TwoDigits(hours.remainder) + ":" + TwoDigits(minutes.remainder);
}

} // namespace

void Quorvane::EstimateTime() {
    Guarded(sErrordesc, "EstimateTime", [&] {
        auto& incremental = Control<framework::Label>("lblIncrementalTime");
        if (App::upSpeed > 0) {
            incremental.SetText(ClockText(CompressedIBytes / App::upSpeed));
            Control<framework::Label>("lblFullEstimatedTime")
                .SetText(ClockText(CompressedFBytes / App::upSpeed));
            return;
        }
        incremental.SetText("n/a");
        Control<framework::Label>("lblFullEstimatedTime").SetText("n/a");
    });
}

QString Quorvane::ConvFileSize(double bytes) {
    return Guarded("ConvFileSize", [&]() -> QString {
        static const char* const units[] = {" Bytes", " KB", " MB", " GB", " TB"};
        if (bytes < 0)
            return "0.00 Bytes";
        double n = bytes / 1000;
        double prev = bytes;
        int k = 0;
        long long w = framework::WholeNumber(n);
        while (w > 0) {
            prev = n;
            k = k + 1;
            if (k == 4)
                break;
            n = prev / 1000;
            w = framework::WholeNumber(n);
        }
        return framework::Format(prev, "#.00") + units[k];
    });
}

namespace {

// The file lists keep one size text per row, most of them for files of a few megabytes at most: the texts of
// those sizes are made once and shared by every row that shows them.
const QString& SharedKilobytesText(double kilobytes) {
    static std::vector<QString> texts(10000);
    QString& text = texts[size_t(kilobytes)];
    if (text.isNull())
        text = framework::Str(kilobytes) % QLatin1String(" KB");
    return text;
}

} // namespace

QString Quorvane::SizeinKB(double bytes) {
    return Guarded("SizeinKB", [&]() -> QString {
        if (bytes < 0)
            return "0 KB";
        const double n = bytes / 1000;
        if (framework::WholeNumber(n) > 0) {
            const double kilobytes = std::floor(n + 0.5);
            if (kilobytes < 10000)
                return SharedKilobytesText(kilobytes);
            return framework::Str(kilobytes) % QLatin1String(" KB");
        }
        return bytes > 0 ? "1 KB" : "0 KB";
    });
}
