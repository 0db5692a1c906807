#pragma once

#include "framework/window.h"

class FileList : public framework::Window {
public:
    static FileList& Instance();
};
