/*
 * Builds the list window for the daily-backup files from the same file_list_design functions as
 * the full list, so the two differ in title, control name and instance but not in behaviour. The
 * main window reaches it through Instance, both to empty it before a scan and to show it on a
 * click.
 */
#include "main_window/file_list_incremental.h"

#include "main_window/file_list_design.h"

FileListIncremental& FileListIncremental::Instance() {
    return framework::Window::Instance<FileListIncremental>();
}

void FileListIncremental::Layout() {
    file_list_design::ApplyWindowDesign(*this, "Files Selected For Daily Backups:");
}

void FileListIncremental::CreateControls() {
    CreateControls0();
}

void FileListIncremental::CreateControls0() {
    // lstIncrementalFiles_Open and Quorvane::PrepareScan find the list by this name, so it has to
    // change in all these places together.
    auto& list = file_list_design::AddList(*this, "lstIncrementalFiles");
    list.SortColumn = [this](int column) { return lstIncrementalFiles_SortColumn(column); };
    lstIncrementalFiles_Open();
}

void FileListIncremental::lstIncrementalFiles_Open() {
    file_list_design::ShowHeadings(Control<framework::ListBox>("lstIncrementalFiles"));
}

// A click on a heading never sorts: the rows stay in the order the scan selected them.
bool FileListIncremental::lstIncrementalFiles_SortColumn(int32_t) {
    return true;
}

void FileListIncremental::Event_Open() {
    file_list_design::OpenWindow(*this);
}

bool FileListIncremental::Event_CancelClose(bool appQuitting) {
    return file_list_design::CancelClose(*this, appQuitting);
}
