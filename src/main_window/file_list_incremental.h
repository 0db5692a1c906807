#pragma once

#include "framework/window.h"

class FileListIncremental : public framework::Window {
public:
    static FileListIncremental& Instance();
};
