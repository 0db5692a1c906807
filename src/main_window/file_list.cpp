/*
 * Builds the list window for the full-backup files by handing its title and list name to the
 * shared functions of file_list_design, so a change made there alters the daily-backup list as
 * well.
 */
#include "main_window/file_list.h"

#include "main_window/file_list_design.h"

FileList& FileList::Instance() {
    return framework::Window::Instance<FileList>();
}

void FileList::Layout() {
    file_list_design::ApplyWindowDesign(*this, "Files Selected For Full Backup:");
}

void FileList::CreateControls() {
    CreateControls0();
}

void FileList::CreateControls0() {
    auto& list = file_list_design::AddList(*this, "lstFiles");
    list.SortColumn = [this](int column) { return lstFiles_SortColumn(column); };
    // AddList has to come first: this step looks the list up by the name lstFiles to set its
    // headings.
    lstFiles_Open();
}

void FileList::lstFiles_Open() {
    file_list_design::ShowHeadings(Control<framework::ListBox>("lstFiles"));
}

// A click on a heading never sorts: the rows stay in the order the scan selected them.
bool FileList::lstFiles_SortColumn(int32_t) {
    return true;
}

void FileList::Event_Open() {
    file_list_design::OpenWindow(*this);
}

bool FileList::Event_CancelClose(bool appQuitting) {
    return file_list_design::CancelClose(*this, appQuitting);
}
