#pragma once

#include "framework/widgets/window.h"

#include <cstdint>

// The list of the files that the last scan selected for the daily backups: the twin of FileList.
class FileListIncremental : public framework::Window {
  public:
    // The open list window, or a new one (hidden unless App.bListDisplay is set).
    static FileListIncremental& Instance();

  protected:
    void Layout() override;
    void CreateControls() override;
    bool Event_CancelClose(bool appQuitting) override;
    void Event_Open() override;

  private:
    void CreateControls0();
    void lstIncrementalFiles_Open();
    bool lstIncrementalFiles_SortColumn(int32_t column);
};
