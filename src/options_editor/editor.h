/*
 * Describes the options window as one class that builds its controls in code, takes values from a
 * settings file and writes them back. Controls are known by their name strings, so helpers such as
 * LoadRows, RemoveSelectedRows and PatternListValue take a name where one might expect a control.
 * Creation runs in two groups that share PagePanel1. The handlers then act on what creation wired
 * to them, and a save counts its failed writes in failedWrites.
 */
#pragma once

#include "framework/widgets/window.h"

#include <memory>
#include <QString>
#include <QStringList>

namespace framework {
class CheckBox;
class FolderItem;
class ListBox;
using FolderItemPtr = std::shared_ptr<FolderItem>;
} // namespace framework

namespace editor_design {
// Declared just for the reference parameter of AddSpecialFolderBox, which keeps the design header
// out of this one.
struct SpecialFolderBox;
} // namespace editor_design

// The options window, "Quorvane Options": edits the scan settings file and the daily-backup period.
class Editor : public framework::Window {
  public:
    Editor();

    // The open options window, or a new one.
    static Editor& Instance();

    QString serrordesc;
    framework::FolderItemPtr INIFile;
    QString INIFilename = "quorvane.ini";
    QStringList IncludeFilesArr;
    QStringList ExcludeFilesArr;
    QStringList IncludeFoldersArr;
    QStringList ExcludeFoldersArr;
    QStringList IncludeVirtualArr;
    QStringList ExcludeVirtualArr;

    void Layout() override;
    void CreateControls() override;
    void Event_Open() override;

    // These handlers are bound to the Action of their controls by lambdas in the two creation
    // groups, not looked up by name, so a renamed handler fails to compile instead of going
    // silent.
    void btnRemoveExcludeFiles_Action();
    void btnRemoveIncludeFiles_Action();
    void btnExcludeFile_Action();
    void btnIncludeFile_Action();
    void btnRemoveExcludeFolder_Action();
    void btnRemoveIncludeFolder_Action();
    void btnExcludeFolder_Action();
    void btnIncludeFolder_Action();
    void chkMaxFileSize_Action();
    void btnBrowseFolder_Action();
    void BevelButton1_Action();
    void BevelButton2_Action();
    void BevelButton3_Action();
    void BevelButton4_Action();
    void btnSave_Action();
    void btnExit_Action();

    QString ReadINI(const framework::FolderItemPtr& file, const QString& section, const QString& key,
                    const QString& defaultValue);
    void LoadOptions(const framework::FolderItemPtr& file);
    void WriteINI(const framework::FolderItemPtr& file, const QString& section, const QString& key,
                  const QString& value);
    void SaveOptions(const framework::FolderItemPtr& file);
    void VirtualExcludeSelections(const QStringList& names);
    void VirtualIncludeSelections(const QStringList& names);

    // The elements of the two special-folder check-box arrays.
    framework::CheckBox& chkVirtualExclude(int index) const;
    framework::CheckBox& chkVirtualInclude(int index) const;

    // These counts also size the design tables. A table with too many rows fails to compile, but
    // one with too few is filled up with blank rows, so a raised count needs its new row as well.
    static constexpr int VirtualExcludeCount = 12;
    // The rows are split: element 0 stands alone in the first group, and the other five are in a
    // table of VirtualIncludeCount - 1 rows.
    static constexpr int VirtualIncludeCount = 6;

  private:
    void CreateControls0();
    void CreateControls1();
    void CreatePagePanel();
    void CreateFilePage();
    void CreateFolderPageControls0();
    void CreateOtherPageControls0();
    void CreateDriveGroup();
    void CreateVirtualExcludeGroup();
    void CreateVirtualIncludeGroup();
    void CreateVirtualIncludeBoxes1();
    void AddSpecialFolderBox(const QString& name, const editor_design::SpecialFolderBox& box);
    void CreateDatePickers();
    void CreateFolderBrowseButton();
    void CreatePageButtons();
    void CreateSaveAndClose();
    // Puts a control of a page on that page of PagePanel1.
    template <class T> T& AddOnPage(int page, const QString& name);

    // Loading.
    QString ReadScanKey(const QString& key, const QString& defaultValue);
    void LoadFlag(const QString& box, const QString& key, const QString& defaultValue);
    void LoadRows(const QString& list, const QStringList& items);
    void LoadMaxFileSize();
    void LoadPeriod();

    // Editing.
    void AddPattern(const QString& field, const QString& list);
    void RemoveSelectedRows(const QString& list);
    void ShowPage(int page);
    // Only the button of the page on show stays down.
    void PressPageButton(int page);

    // Saving.
    void SaveKey(const framework::FolderItemPtr& file, const QString& key, const QString& value);
    // Writes of the current save that failed.
    int failedWrites = 0;
    QString FlagValue(const QString& box) const;
    QString MaxFileSizeValue() const;
    QString PatternListValue(const QString& list) const;
    QString VirtualExcludeValue() const;
    QString VirtualIncludeValue() const;
};
