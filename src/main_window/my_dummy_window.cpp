#include "main_window/my_dummy_window.h"

#include "app/app.h"
#include "framework/widgets/web_view.h"
#include "main_window/show_page.h"

#include <QUrl>

void MyDummyWindow::Layout() {
    SetTitle("Untitled");
    SetWidth(300);
    SetHeight(300);
    SetVisibleAtCreation(false);
    SetFrame(framework::FrameKind::Document);
    SetPlacement(framework::PlacementKind::Default);
    SetResizeable(false);
    SetCloseButton(true);
    SetMinimizeButton(true);
    SetMaximizeButton(false);
    SetHasBackColor(false);
}

void MyDummyWindow::CreateControls() {
    CreateControls0();
}

void MyDummyWindow::CreateControls0() {
    auto& viewer = Add<framework::WebView>("HTMLViewer1");
    viewer.SetBounds(20, 20, 260, 260);
    viewer.CancelLoad = [this](QString url) { return HTMLViewer1_CancelLoad(url); };
}

// Every load is cancelled. Only web addresses go to the browser: a page could otherwise have the system open
// a local file or start the handler of any other scheme.
bool MyDummyWindow::HTMLViewer1_CancelLoad(const QString& url) {
    const QString scheme = QUrl(url).scheme().toLower();
    if (scheme == "http" || scheme == "https")
        ShowPageInBrowser(url);
    else
        App::WriteLog("Address not handed to the browser: " + url + " in HTMLViewer1_CancelLoad()");
    return true;
}
