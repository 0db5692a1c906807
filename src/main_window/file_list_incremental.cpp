#include "main_window/file_list_incremental.h"

FileListIncremental& FileListIncremental::Instance() { return framework::Window::Instance<FileListIncremental>(); }
