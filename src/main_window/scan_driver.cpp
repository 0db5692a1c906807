#include "app/guard.h"
#include "framework/core/date.h"
#include "framework/core/ticks.h"
#include "framework/core/timer.h"
#include "framework/files/folder_item.h"
#include "framework/files/volumes.h"
#include "framework/widgets/canvas.h"
#include "framework/widgets/date_control.h"
#include "framework/widgets/label.h"
#include "framework/widgets/list_box.h"
#include "framework/widgets/progress_wheel.h"
#include "framework/widgets/push_button.h"
#include "main_window/file_list.h"
#include "main_window/file_list_incremental.h"
#include "main_window/quorvane.h"

using framework::Label;

namespace {

void ClearRow(Quorvane& window, const QString& name) {
    window.Control<Label>(name).SetText("0");
}

} // namespace

void Quorvane::btnScan_Action() {
    // A nested scan would mix its totals, lists and logs into the running one.
    if (scanRunning)
        return;
    const struct Running {
        bool& flag;
        explicit Running(bool& running) : flag(running) { flag = true; }
        ~Running() { flag = false; }
    } running(scanRunning);
    const WalkRecord record(*this);
    try {
        if (!PrepareScan())
            return;
        const bool completed = IncludeVirtual.isEmpty() ? ScanVolumeRoots() : ScanSpecialFolderRoots();
        // The window closed during the scan, so the program is ending: there is nothing left to show.
        if (Closed())
            return;
        // A stop seen by no later poll (inside the walk of the last root's last folder) cut that walk short:
        // the totals are not those of the whole scan, so it ends as a stop, not as a completion.
        if (completed && !App::bStop)
            CompleteScan();
        else
            StopScan();
    } catch (const framework::RuntimeException& error) {
        App::Get().GetErrorInfo(error, sErrordesc);
        App::WriteLog(sErrordesc + " in Scanning()");
        // The scan has ended: the window must not go on showing a running one, and its full-backup row
        // must show what was gathered, as it does after a completion. A closed window shows nothing.
        if (!Closed())
            Guarded(sErrordesc, "Scanning", [&] {
                ShowFullBackupTotals();
                EndScanDisplay();
            });
    }
}

bool Quorvane::PrepareScan() {
    for (const char* log : {"EstimateResults.log", "FullEstimateResults.log"}) {
        const framework::FolderItemPtr file = framework::GetFolderItem(log);
        if (framework::Deref(file).Exists())
            file->Delete();
    }
    App::bStop = false;
    Control<framework::PushButton>("btnStop").setEnabled(true);
    begin = framework::Ticks();
    Control<framework::Timer>("Timer1").SetEnabled(true);
    if (!adlink.isEmpty() && !Control<framework::Timer>("adtimer").Enabled())
        StartPageRotation();
    LoadScanOptions(INIFile);
    if (Closed())
        return false;
    framework::ReadAheadScope::ShutOut(FoldersShutOut());

    FBFiles = 0;
    FBBytes = 0;
    TotalBytes = 0;
    TotalFiles = 0;
    CompressedFBytes = 0;
    CompressedIBytes = 0;
    for (const char* label : {"lblFiles", "lblBytes", "lblTotalFiles", "lblTotalBytes"})
        ClearRow(*this, label);
    Control<Label>("lblFullEstimatedTime").SetText({});
    Control<Label>("lblIncrementalTime").SetText({});
    Control<Label>("lblViewFiles").setVisible(false);
    Control<framework::Canvas>("viewFull").setVisible(false);
    Control<framework::Canvas>("viewIncremental").setVisible(false);

    // Before the lists are reached, so that a list window made now stays hidden.
    App::bListDisplay = false;
    FileList::Instance().Control<framework::ListBox>("lstFiles").DeleteAllRows();
    FileListIncremental::Instance().Control<framework::ListBox>("lstIncrementalFiles").DeleteAllRows();

    const framework::Date from(App::d1);
    const framework::Date to(App::d2);
    auto& toDate = Control<framework::DateControl>("ToDate");
    toDate.SetDay(to.Day());
    toDate.SetMonth(to.Month());
    toDate.SetYear(to.Year());
    auto& fromDate = Control<framework::DateControl>("FromDate");
    fromDate.SetDay(from.Day());
    fromDate.SetMonth(from.Month());
    fromDate.SetYear(from.Year());
    Control<Label>("lblPeriod")
        .SetText("(Period: " + fromDate.Value().ShortDate() + " - " + toDate.Value().ShortDate() + " )");

    auto& wheel = Control<framework::ProgressWheel>("ProgressWheel1");
    wheel.setVisible(true);
    wheel.setEnabled(true);
    return true;
}

bool Quorvane::ScanSpecialFolderRoots() {
    for (qsizetype i = 0; i < IncludeVirtual.size(); ++i) {
        const framework::FolderItemPtr root =
            framework::GetFolderItemAtPath(VirtualInclusionsEquivalent(IncludeVirtual[i]), false);
        if (!framework::Deref(root).Exists())
            continue;
        framework::Application::DoEvents(-1);
        if (!ScanRoot(root, RootKind::SpecialFolder))
            return false;
    }
    return true;
}

bool Quorvane::ScanVolumeRoots() {
    const int count = framework::VolumeCount();
    for (int i = 0; i < count; ++i) {
        const QString rootPath = framework::Deref(framework::Volume(i)).AbsolutePath();
        if (App::IsLocalDrive(rootPath)) {
            if (ScanLocalDrives &&
                !ScanRoot(framework::GetFolderItemAtPath(rootPath, false), RootKind::Volume))
                return false;
            continue;
        }
        if (App::bStop)
            return false;
        if (App::IsNetworkDrive(rootPath) && ScanMappedDrives &&
            !ScanRoot(framework::GetFolderItemAtPath(rootPath, false), RootKind::Volume))
            return false;
    }
    return true;
}

// The entry rule's root variant on every direct entry of the root; below it the folder walk takes over. A
// root is a folder of the walk like any other: one that this scan has walked already (named twice, inside a
// root walked earlier, or reached earlier through a link) is not walked again, and one walked first is
// recorded before its entries are taken, so that the folders and roots after it know it.
bool Quorvane::ScanRoot(const framework::FolderItemPtr& root, RootKind kind) {
    framework::FolderItem& folder = framework::Deref(root);
    if (!BeginWalkOf(folder))
        return true;
    for (int64_t k = 1; k <= folder.Count(); ++k)
        if (!ScanRootEntry(folder.Item(int(k)), kind))
            return false;
    return true;
}
