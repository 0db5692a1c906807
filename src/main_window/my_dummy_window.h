#pragma once

#include "framework/window.h"

class MyDummyWindow : public framework::Window {
public:
    static MyDummyWindow& Instance();
};
