#pragma once

#include "framework/widgets/window.h"

#include <QString>

// The hidden receiver of a page that the web page panel is asked to open in a new window: it never loads the
// page itself but hands its address to the system browser.
class MyDummyWindow : public framework::Window {
  public:
    bool HTMLViewer1_CancelLoad(const QString& url);

  protected:
    void Layout() override;
    void CreateControls() override;

  private:
    void CreateControls0();
};
