#include "app/app.h"
#include "app/guard.h"
#include "framework/core/timer.h"
#include "framework/widgets/web_view.h"
#include "main_window/my_dummy_window.h"
#include "main_window/quorvane.h"

namespace {

constexpr int32_t PageCount = 9;

} // namespace

QString Quorvane::PageAddress(int32_t page) const {
    const QString separator = adlink.endsWith('/') ? "" : "/";
    return adlink + separator + "PAGE" + QString::number(page) + ".HTM";
}

void Quorvane::StartPageRotation() {
    adindex = 0;
    Control<framework::WebView>("AdViewer").LoadURL(PageAddress(adindex));
    auto& timer = Control<framework::Timer>("adtimer");
    timer.SetEnabled(true);
    adindex = 1;
    timer.SetPeriod(adInterval);
}

// One rotation step: the next of the nine pages, page 0 again after page 8.
void Quorvane::adtimer_Action() {
    Guarded(sErrordesc, "AdTimer_Action", [&] {
        if (adindex == PageCount)
            adindex = 0;
        Control<framework::WebView>("AdViewer").LoadURL(PageAddress(adindex));
        ++adindex;
    });
}

void Quorvane::AdViewer_Error(int32_t code, const QString& message) {
    App::WriteLog(QString::number(code) + " Message: " + message + " in AdViewer");
}

// Every request gets a receiver of its own, which stays hidden and hands the address to the browser.
framework::WebView* Quorvane::AdViewer_NewWindow() {
    return &framework::Window::New<MyDummyWindow>().Control<framework::WebView>("HTMLViewer1");
}
