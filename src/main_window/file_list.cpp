#include "main_window/file_list.h"

FileList& FileList::Instance() { return framework::Window::Instance<FileList>(); }
