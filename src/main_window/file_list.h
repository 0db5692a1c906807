#pragma once

#include "framework/widgets/window.h"

#include <cstdint>

// The list of the files that the last scan selected for the full backup. One instance; hiding it on close
// keeps its rows until the next scan.
class FileList : public framework::Window {
  public:
    // The open list window, or a new one (hidden unless App.bListDisplay is set).
    static FileList& Instance();

  protected:
    void Layout() override;
    void CreateControls() override;
    void Event_Open() override;
    bool Event_CancelClose(bool appQuitting) override;

  private:
    void CreateControls0();
    void lstFiles_Open();
    bool lstFiles_SortColumn(int32_t column);
};
