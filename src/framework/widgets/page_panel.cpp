/*
 * Keeps a list of controls for each page and switches pages by hiding and showing them. Changing
 * the count or the value ends in ShowCurrentPage, which relies on value_ being a valid page.
 */
#include "framework/widgets/page_panel.h"

#include "framework/core/errors.h"

namespace framework {

PagePanel::PagePanel(QWidget* parent, int pageCount) : QWidget(parent) {
    SetPageCount(pageCount);
}

void PagePanel::SetPageCount(int count) {
    if (count < 1)
        throw OutOfBoundsException(QStringLiteral("A page panel needs at least one page"));
    // Hides the dropped pages' controls while the panel still holds them: cutting 4 pages to 2
    // hides pages 2 and 3, and a current page 3 becomes 1.
    for (int page = count; page < PageCount(); ++page)
        for (QWidget* control : pages_[page])
            if (control)
                control->hide();
    pages_.resize(count);
    if (value_ >= count)
        value_ = count - 1;
    ShowCurrentPage();
}

void PagePanel::SetValue(int page) {
    CheckPage(page);
    value_ = page;
    ShowCurrentPage();
}

void PagePanel::AddToPage(int page, QWidget* control) {
    CheckPage(page);
    pages_[page].emplace_back(control);
    control->setVisible(page == value_);
}

void PagePanel::ShowCurrentPage() {
    // Hiding comes first, so a control that is also on the current page ends up visible.
    for (int page = 0; page < PageCount(); ++page)
        if (page != value_)
            for (QWidget* control : pages_[page])
                if (control)
                    control->hide();
    for (QWidget* control : pages_[value_])
        if (control)
            control->show();
}

void PagePanel::CheckPage(int page) const {
    if (page < 0 || page >= PageCount())
        throw OutOfBoundsException(
            QStringLiteral("No page %1 in a panel of %2 pages").arg(page).arg(PageCount()));
}

} // namespace framework
