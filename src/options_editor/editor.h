#pragma once

#include "framework/window.h"

#include <memory>
#include <QString>
#include <QStringList>

namespace framework {
class FolderItem;
using FolderItemPtr = std::shared_ptr<FolderItem>;
} // namespace framework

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

  private:
    void CreateControls0();
    void CreateControls1();
};
