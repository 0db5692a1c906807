#pragma once

#include "framework/widgets/edit_command_target.h"

#include <cstdint>
#include <functional>
#include <QString>
#include <QWebEngineView>

class QWebEngineLoadingInfo;

namespace framework {

class WebPage;

// An embedded web view. Load failures arrive as the Error event with the code and message of the page's
// loading information; a page's request for a new window asks NewWindow for the view that receives it; every
// load of the main frame may be cancelled by CancelLoad.
class WebView : public QWebEngineView, public EditCommandTarget {
    Q_OBJECT

  public:
    explicit WebView(QWidget* parent);

    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }
    QString HelpTag() const { return toolTip(); }
    void SetHelpTag(const QString& text) { setToolTip(text); }

    void LoadURL(const QString& url);

    void EditCopy() override;
    void EditPaste() override;
    void EditSelectAll() override;
    void EditCut() override;
    void EditClear() override;

    std::function<void(int32_t code, QString message)> Error;
    // Returns the view whose page receives the new window's page, or nullptr to refuse the new window.
    std::function<WebView*()> NewWindow;
    // Returns true to cancel the load of the address.
    std::function<bool(QString url)> CancelLoad;

  protected:
    QWebEngineView* createWindow(QWebEnginePage::WebWindowType type) override;

  private:
    void ReportLoading(const QWebEngineLoadingInfo& info);

    WebPage* page_;
};

} // namespace framework
