/*
 * Lets the owner's callback veto main-frame navigations; subframe loads, and all loads while no
 * callback is set, go ahead.
 */
#include "framework/widgets/web_page.h"

namespace framework {

WebPage::WebPage(QObject* parent) : QWebEnginePage(parent) {}

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
    if (!isMainFrame || !CancelLoad)
        return true;
    return !CancelLoad(url.toString());
}

} // namespace framework
