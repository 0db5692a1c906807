#include "app/app.h"
#include "framework/core/timer.h"
#include "framework/widgets/canvas.h"
#include "framework/widgets/label.h"
#include "framework/widgets/progress_wheel.h"
#include "framework/widgets/web_view.h"
#include "main_window/quorvane.h"

using framework::Label;

void Quorvane::ShowFullBackupTotals() {
    Control<Label>("lblTotalFiles").SetText(QString::number(FBFiles));
    Control<Label>("lblTotalBytes").SetText(ConvFileSize(FBBytes));
}

void Quorvane::EndScanDisplay() {
    auto& wheel = Control<framework::ProgressWheel>("ProgressWheel1");
    wheel.setEnabled(false);
    wheel.setVisible(false);
    Control<framework::Timer>("Timer1").SetEnabled(false);
}

void Quorvane::CompleteScan() {
    ShowFullBackupTotals();
    EndScanDisplay();
    EstimateTime();
    Control<Label>("Scanning").SetText("Estimate Completed");
    Control<Label>("lblViewFiles").setVisible(true);
    Control<framework::Canvas>("viewFull").setVisible(true);
    Control<framework::Canvas>("viewIncremental").setVisible(true);
    App::bListDisplay = true;
    ShowFinalPage();
}

// The full-backup row shows what was gathered, as the daily row does: left as at the timer's last tick, it
// would count fewer files than the daily row (none at all for a scan stopped within its first second).
void Quorvane::StopScan() {
    Control<Label>("Scanning").SetText("Stopped");
    ShowFullBackupTotals();
    EndScanDisplay();
    App::bListDisplay = false;
    ShowFinalPage();
}

void Quorvane::ShowFinalPage() {
    if (finalpageURL.isEmpty())
        return;
    Control<framework::Timer>("adtimer").SetEnabled(false);
    Control<framework::WebView>("AdViewer").LoadURL(finalpageURL);
}
