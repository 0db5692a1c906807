/*
 * Connects an embedded browser view to its owner's callbacks. The view installs a page of its own,
 * passes that page's cancel question and failed loads on to the owner, and turns edit commands
 * into actions of the page.
 */
#include "framework/widgets/web_view.h"

#include "framework/widgets/web_page.h"

#include <QUrl>
#include <QWebEngineLoadingInfo>

namespace framework {

WebView::WebView(QWidget* parent) : QWebEngineView(parent), page_(new WebPage(this)) {
    // The view's own CancelLoad is read at each navigation, so the owner can set or change it
    // after construction; while it is empty nothing is cancelled.
    page_->CancelLoad = [this](QString url) { return CancelLoad && CancelLoad(std::move(url)); };
    connect(page_, &QWebEnginePage::loadingChanged, this, &WebView::ReportLoading);
    setPage(page_);
}

void WebView::LoadURL(const QString& url) {
    load(QUrl(url));
}

void WebView::EditCopy() {
    triggerPageAction(QWebEnginePage::Copy);
}

void WebView::EditPaste() {
    triggerPageAction(QWebEnginePage::Paste);
}

void WebView::EditSelectAll() {
    triggerPageAction(QWebEnginePage::SelectAll);
}

void WebView::EditCut() {
    triggerPageAction(QWebEnginePage::Cut);
}

// The engine has no page action that deletes the selection, so the page's own editing command does it.
void WebView::EditClear() {
    page_->runJavaScript(QStringLiteral("document.execCommand('delete');"));
}

QWebEngineView* WebView::createWindow(QWebEnginePage::WebWindowType) {
    return NewWindow ? NewWindow() : nullptr;
}

// Loads that start, succeed or are stopped are not reported.
void WebView::ReportLoading(const QWebEngineLoadingInfo& info) {
    if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && Error)
        Error(info.errorCode(), info.errorString());
}

} // namespace framework
