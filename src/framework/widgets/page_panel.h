#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

namespace framework {

// A panel of pages without tabs, one page shown at a time. The controls of a page stay children of the window
// at their window coordinates; the panel only shows the current page's controls and hides all others.
class PagePanel : public QWidget {
    Q_OBJECT

  public:
    explicit PagePanel(QWidget* parent, int pageCount = 1);

    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }
    int PageCount() const { return static_cast<int>(pages_.size()); }
    void SetPageCount(int count);
    // The current page, numbered from 0.
    int Value() const { return value_; }
    void SetValue(int page);
    // Puts the control on the page; it shows only while that page is the current one.
    void AddToPage(int page, QWidget* control);

  private:
    void CheckPage(int page) const;
    void ShowCurrentPage();

    std::vector<std::vector<QPointer<QWidget>>> pages_;
    int value_ = 0;
};

} // namespace framework
