#pragma once

#include "app/settings_reader.h"
#include "framework/files/listing_breaks.h"
#include "framework/files/read_ahead_scope.h"
#include "framework/widgets/window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <QHash>
#include <QString>
#include <QStringList>
#include <unordered_set>

namespace framework {
class Date;
class FolderItem;
class WebView;
using FolderItemPtr = std::shared_ptr<FolderItem>;
} // namespace framework

// The main window, "Online Backup Quorvane". It is also the object an estimate works on: the scan settings,
// the settings lists, the compression-ratio table and the scan totals are its fields, and the estimation
// engine's routines are its members (defined in src/engine/, the scan driver in this folder).
class Quorvane : public framework::Window {
  public:
    // Which kind of scan root the entry rule works at.
    enum class RootKind { SpecialFolder, Volume };

    Quorvane();

    // The single instance: the open main window, or a new one.
    static Quorvane& Instance();

    // Fields, in their declared order.
    double TotalBytes = 0;
    int64_t TotalFiles = 0;
    QString sErrordesc;
    QString INIFilename = "quorvane.ini";
    framework::FolderItemPtr INIFile;
    bool ScanLocalDrives = false;
    bool ScanMappedDrives = false;
    bool ScanFloppyDrives = false;
    bool ScanUSBDrives = false;
    QStringList IncludeFiles;
    QStringList ExcludeFiles;
    QStringList IncludeFolders;
    QStringList ExcludeFolders;
    QStringList IncludeVirtual;
    QStringList ExcludeVirtual;
    int64_t begin = 0;
    int64_t FBFiles = 0;
    double FBBytes = 0;
    bool ExcludeReadOnly = false;
    bool ExcludeHidden = false;
    double MaxFileSize = 0;
    QString adlink;
    int32_t adindex = 0;
    QString finalpageURL;
    int32_t adInterval = 0;
    QString helplink;
    // The factor text that the last estimate converted and what it gave, and the table's ratio (or none) by
    // the text after a path's last ".", found in the table held here: tables are replaced, never changed, and
    // the one held keeps its address from being taken by a new one.
    struct EstimateTexts {
        QString factorText;
        double factor = 0;
        std::shared_ptr<const QHash<QString, QString>> table;
        QHash<QString, std::optional<double>> ratios;
        bool slashInKeys = false; // whether a key of the table holds a "/"
    };
    EstimateTexts estimateTexts;
    std::shared_ptr<QHash<QString, QString>> dictCompressionRatios;
    double CompressedFBytes = 0;
    double CompressedIBytes = 0;

    // Window events.
    void Layout() override;
    void CreateControls() override;
    void Event_Open() override;
    bool Event_CancelClose(bool appQuitting) override;

    // Writes the measured upload speed, App.upSpeed, into lblAverageSpeed.
    void ShowUploadSpeed();
    // Loads page 0 into AdViewer and starts adtimer, which loads the following pages.
    void StartPageRotation();

    // Control handlers.
    void Canvas1_Open();
    void AdViewer_Error(int32_t code, const QString& message);
    framework::WebView* AdViewer_NewWindow();
    void adtimer_Action();
    void viewFull_MouseExit();
    void viewFull_MouseEnter();
    bool viewFull_MouseDown(int32_t x, int32_t y);
    bool viewIncremental_MouseDown(int32_t x, int32_t y);
    void viewIncremental_MouseEnter();
    void viewIncremental_MouseExit();
    void btnScan_Action();
    void btnEdit_Action();
    void btnStop_Action();
    void Timer1_Action();
    void btnExport_Action();
    bool Canvas2_MouseDown(int32_t x, int32_t y);
    void Canvas2_MouseEnter();
    void Canvas2_MouseExit();

    // The estimation engine and the settings.
    // The date is none when the file has none (it vanished before its date was read).
    bool SelectFile(const std::optional<framework::Date>& date);
    void ScanFolders(const framework::FolderItemPtr& folder);
    bool IsShortcut(const QString& path);
    int32_t inStrRev(const QString& text, const QString& find);
    bool VirtualExclusions(const QString& path);
    QString ReadINI(const framework::FolderItemPtr& file, const QString& section, const QString& key,
                    const QString& defaultValue,
                    SettingsReader::Freshness freshness = SettingsReader::Freshness::StatusRead);
    void LoadScanOptions(const framework::FolderItemPtr& file);
    bool VirtualInclusions(const QString& path);
    bool FileIncludes(const QString& name);
    bool FileExcludes(const QString& name);
    bool FolderIncludes(const QString& path);
    bool FolderExcludes(const QString& path);
    static QString StripNulls(const QString& text);
    // The test of FolderExcludes and FolderIncludes together, on copies of the patterns, for threads that
    // read folders ahead of the walk: true for a folder that the walk will not enter below a scan root.
    std::function<bool(const QString&)> FoldersShutOut() const;
    bool CheckFile(const framework::FolderItemPtr& file);
    QString VirtualInclusionsEquivalent(const QString& name);
    bool DownloadINI();
    void EstimateTime();
    QString SizeinKB(double bytes);
    bool IsitApp(const framework::FolderItemPtr& item);
    void LoadCompressionRatios();
    double GetEstimatedBackupSize(const framework::FolderItemPtr& file);
    // The same, for a file whose absolute path the caller already holds (none: the estimate makes it).
    double EstimatedBackupSize(const framework::FolderItemPtr& file, const QString* absolutePath);

    static QString ConvFileSize(double bytes);
    // Logs a selected file's length and path in the full or the daily result log.
    static void FileInfo(uint64_t length, const QString& path, bool full);
    // Writes out the result-log lines that wait in their buffer; the end of every scan and walk calls it.
    static void FlushResultLogs();

    // The entry rule applied to one direct entry of a scan root. Returns false when the scan must stop.
    bool ScanRootEntry(const framework::FolderItemPtr& entry, RootKind kind);

  private:
    // Where the entry rule runs: inside the folder walk, or on a direct entry of a scan root of a kind.
    enum class EntryPlace { Walk, SpecialFolderRoot, VolumeRoot };
    // The folders walked so far in one scan, by device and inode: a folder reached again, directly, through
    // an alias or as an alias's cycle, is not walked twice. A scan keeps one record from its start to its
    // end; a walk started outside a scan keeps one for its own duration. Folders are read ahead while it
    // lasts, the walk's own reads of folders hand events over as its entries do and end at a stop request,
    // and the result logs are written out when it ends, however the scan ended.
    class WalkRecord {
      public:
        explicit WalkRecord(Quorvane& window);
        WalkRecord(const WalkRecord&) = delete;
        WalkRecord& operator=(const WalkRecord&) = delete;
        ~WalkRecord();

      private:
        Quorvane& window_;
        bool owner_;
        std::optional<framework::ReadAheadScope> readAhead_;
        std::optional<framework::ListingBreaks> breaks_;
    };
    using FolderIdentity = framework::FolderItem::Identity;
    // A folder's device and inode, which the record is asked by first: only a folder they were seen for
    // has its whole identity read again before it is read.
    struct FolderPlace {
        uint64_t device;
        uint64_t inode;
    };
    struct FolderIdentityHash {
        using is_transparent = void;
        size_t operator()(const FolderIdentity& identity) const noexcept;
        size_t operator()(const FolderPlace& place) const noexcept;
    };
    struct FolderIdentityEqual {
        using is_transparent = void;
        bool operator()(const FolderIdentity& a, const FolderIdentity& b) const noexcept { return a == b; }
        bool operator()(const FolderPlace& a, const FolderIdentity& b) const noexcept {
            return a.device == b.device && a.inode == b.inode;
        }
        bool operator()(const FolderIdentity& a, const FolderPlace& b) const noexcept {
            return (*this)(b, a);
        }
    };

    void CreateControls0();
    void CreatePagePanelControls();
    void CreateResultControls();
    void CreateCommandControls();
    // The address of page n of the web page panel under adlink.
    QString PageAddress(int32_t page) const;
    bool FetchSettingsFile();
    void SetDailyBackupPeriod();
    void ReadSpeedTestSize();
    void ReadPageTime();

    // The entry rule for one entry; false when a stop request ends the walk of the folder (or the scan).
    bool EntryRule(const framework::FolderItemPtr& entry, EntryPlace place);
    bool IsFolderToDescend(const framework::FolderItemPtr& entry);
    void FolderBranch(const QString& path, EntryPlace place);
    void AddToFullBackup(const framework::FolderItemPtr& entry, const QString& path);
    void AddToDailyBackup(const framework::FolderItemPtr& entry, const QString& path, EntryPlace place);

    // Reads the folder's entries and records it as walked; false, with nothing read, when this scan has
    // walked it already (scan roots included). A folder that cannot be read raises the read's error.
    bool BeginWalkOf(framework::FolderItem& folder);
    bool WalkedBefore(const framework::FolderItem& folder);
    bool RecordWalkOf(const framework::FolderItem& folder);

    // The scan driver's steps: each scan step returns false when a stop request ends the scan. The set-up
    // returns false when the program quits during it (the settings file is missing).
    bool PrepareScan();
    bool ScanSpecialFolderRoots();
    bool ScanVolumeRoots();
    bool ScanRoot(const framework::FolderItemPtr& root, RootKind kind);
    void CompleteScan();
    void StopScan();
    // Writes the full-backup count and size into lblTotalFiles and lblTotalBytes.
    void ShowFullBackupTotals();
    // Disables and hides the busy indicator and switches the elapsed-time tick off.
    void EndScanDisplay();
    void ShowFinalPage();

    // True while btnScan_Action runs: a click on Start meanwhile is ignored.
    bool scanRunning = false;

    std::optional<std::unordered_set<FolderIdentity, FolderIdentityHash, FolderIdentityEqual>> walkedFolders;
};
