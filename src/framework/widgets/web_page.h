#pragma once

#include <functional>
#include <QString>
#include <QWebEnginePage>

namespace framework {

// The page behind a WebView: it asks its owner, before every load of the main frame, whether to cancel it.
class WebPage : public QWebEnginePage {
    Q_OBJECT

  public:
    explicit WebPage(QObject* parent);

    // Returns true to cancel the load of the address.
    std::function<bool(QString url)> CancelLoad;

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
};

} // namespace framework
