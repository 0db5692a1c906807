#include "app/app.h"
#include "app/guard.h"
#include "app/service_endpoints.h"
#include "framework/core/date.h"
#include "framework/core/numbers.h"
#include "framework/core/timer.h"
#include "framework/files/folder_item.h"
#include "framework/widgets/date_control.h"
#include "framework/widgets/label.h"
#include "framework/widgets/progress_wheel.h"
#include "framework/widgets/push_button.h"
#include "framework/widgets/seams.h"
#include "main_window/quorvane.h"
#include "speed_test/speed_test.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr double DailyPeriodSeconds = 172800;
constexpr double BytesPerKilobyte = 1024;
constexpr double DefaultTestSize = 102400;
constexpr int32_t DefaultPageTime = 10000;
constexpr int64_t MillisecondsPerSecond = 1000;
constexpr double BytesPerMegabyte = 1048576;
constexpr int ExportButtonWidth = 115;

// A number as a 32-bit integer: cut towards zero and held within the type's range.
int32_t ToInt32(double value) {
    constexpr double lowest = std::numeric_limits<int32_t>::min();
    constexpr double highest = std::numeric_limits<int32_t>::max();
    if (std::isnan(value))
        return 0;
    return static_cast<int32_t>(std::clamp(std::trunc(value), lowest, highest));
}

} // namespace

void Quorvane::Event_Open() {
    Guarded(sErrordesc, "Quorvane_Open", [&] {
        Control<framework::Timer>("Timer1").SetEnabled(false);
        Control<framework::Timer>("adtimer").SetEnabled(false);
        auto& exportButton = Control<framework::PushButton>("btnExport");
        exportButton.resize(ExportButtonWidth, exportButton.height());
        INIFile = framework::GetFolderItem(App::AppPath + INIFilename);
        if (!framework::Deref(INIFile).Exists() && !FetchSettingsFile())
            return;
        auto& wheel = Control<framework::ProgressWheel>("ProgressWheel1");
        wheel.setEnabled(false);
        wheel.setVisible(false);
        SetDailyBackupPeriod();
        adlink = ServiceEndpoints::PageBase();
        finalpageURL = ServiceEndpoints::FinalPage();
        ReadSpeedTestSize();
        ReadPageTime();
        if (adlink.isEmpty())
            Control<framework::Timer>("adtimer").SetEnabled(false);
        else
            StartPageRotation();
        LoadCompressionRatios();
        SpeedTest::Instance().ShowModal();
        ShowUploadSpeed();
    });
}

// Fetches the missing settings file. False when the start-up must go no further: the file could not be had,
// so the program quits, or the window was closed during the download.
bool Quorvane::FetchSettingsFile() {
    SetMouseCursor(framework::Cursor::Wait);
    const bool downloaded = DownloadINI();
    SetMouseCursor(framework::Cursor::Arrow);
    if (!downloaded) {
        framework::GetSeams().MsgBox("Failure to download setup file. Quitting...");
        App::Get().Quit(EXIT_FAILURE);
        return false;
    }
    return !Closed();
}

// ToDate keeps the whole current date-time; FromDate takes the calendar date of two days earlier.
void Quorvane::SetDailyBackupPeriod() {
    framework::Date working;
    auto& toDate = Control<framework::DateControl>("ToDate");
    auto& fromDate = Control<framework::DateControl>("FromDate");
    toDate.SetValue(working);
    working.SetTotalSeconds(working.TotalSeconds() - DailyPeriodSeconds);
    fromDate.SetDay(working.Day());
    fromDate.SetMonth(working.Month());
    fromDate.SetYear(working.Year());
    App::d1 = fromDate.DateValue();
    App::d2 = toDate.DateValue();
}

// The key is in kilobytes; a value that reads as 0 gives the built-in size.
void Quorvane::ReadSpeedTestSize() {
    const double kilobytes = framework::Val(ReadINI(INIFile, "scan", "testsize", "100"));
    App::testsize = kilobytes == 0 ? DefaultTestSize : kilobytes * BytesPerKilobyte;
}

// The key is in seconds, except the default 10000, which older settings files give in milliseconds. A
// value below one second (0, negative, or no number) would make the pages reload without pause: it gives
// the default.
void Quorvane::ReadPageTime() {
    const int32_t pageTime = ToInt32(framework::Val(ReadINI(INIFile, "scan", "pagetime", "10000")));
    if (pageTime <= 0)
        adInterval = DefaultPageTime;
    else if (pageTime == DefaultPageTime)
        adInterval = pageTime;
    else
        adInterval = ToInt32(static_cast<double>(int64_t{pageTime} * MillisecondsPerSecond));
}

void Quorvane::ShowUploadSpeed() {
    const QString text = App::upSpeed > BytesPerMegabyte
                             ? framework::Format(App::upSpeed / BytesPerMegabyte * 8, "#.##") + " Mb/sec"
                             : framework::Format(App::upSpeed / BytesPerKilobyte * 8, "#.##") + " Kb/sec";
    Control<framework::Label>("lblAverageSpeed").SetText(text);
}
