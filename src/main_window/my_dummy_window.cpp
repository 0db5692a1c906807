#include "main_window/my_dummy_window.h"

MyDummyWindow& MyDummyWindow::Instance() { return framework::Window::Instance<MyDummyWindow>(); }
