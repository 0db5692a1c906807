/*
 * Shows rows of text in columns, with selection, column widths and sorting, on top of a
 * ListBoxModel. The model holds the cells, while this class holds the sort settings, the width
 * text and the index of the last added row. A new row is in the model at once, but the view hears
 * of it only at Announce, which runs from a timer, when the list is shown, or before a call that
 * needs the selection model to know the row. A click on a heading passes through HeadingClicked,
 * where a callback may refuse it, to Sort.
 */
#include "framework/widgets/list_box.h"

#include "framework/core/errors.h"
#include "framework/widgets/frame_clock.h"
#include "framework/widgets/list_box_model.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStringList>

namespace framework {

ListBox::ListBox(QWidget* parent)
    : QTableView(parent), model_(new ListBoxModel(this)), sortDirections_(1, SortDirection::Ascending) {
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setShowGrid(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &ListBox::HeadingClicked);
    announceTimer_.setSingleShot(true);
    // Rows reach a shown list at display rate, many in one notification, however fast a scan adds them.
    announceTimer_.setInterval(std::chrono::ceil<std::chrono::milliseconds>(FrameClock::Frame));
    connect(&announceTimer_, &QTimer::timeout, this, &ListBox::AnnounceWhenShown);
}

int ListBox::ColumnCount() const {
    return model_->ColumnCount();
}

void ListBox::SetColumnCount(int count) {
    model_->SetColumnCount(count);
    sortDirections_.resize(count, SortDirection::Ascending);
    // The sorted column is used as an index into sortDirections_, so it must be dropped before
    // ShowSortIndicator runs if its column has gone.
    if (sortedColumn_ >= count)
        sortedColumn_ = -1;
    ShowSortIndicator();
    ApplyColumnWidths();
}

void ListBox::SetColumnWidths(const QString& widths) {
    columnWidths_ = widths;
    ApplyColumnWidths();
}

// The first column answers for all, since SetColumnsResizable gives every column the same mode.
bool ListBox::ColumnsResizable() const {
    return horizontalHeader()->sectionResizeMode(0) == QHeaderView::Interactive;
}

void ListBox::SetColumnsResizable(bool resizable) {
    horizontalHeader()->setSectionResizeMode(resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
}

bool ListBox::HasHeading() const {
    return !horizontalHeader()->isHidden();
}

void ListBox::SetHasHeading(bool shown) {
    horizontalHeader()->setVisible(shown);
}

QString ListBox::Heading(int column) const {
    return model_->Heading(column);
}

void ListBox::SetHeading(int column, const QString& text) {
    model_->SetHeading(column, text);
}

void ListBox::SetGridLinesHorizontal(int style) {
    gridLinesHorizontal_ = style;
    // QTableView has one grid for both directions, so it stays on while either style is not 0.
    setShowGrid(gridLinesHorizontal_ != 0 || gridLinesVertical_ != 0);
}

void ListBox::SetGridLinesVertical(int style) {
    gridLinesVertical_ = style;
    setShowGrid(gridLinesHorizontal_ != 0 || gridLinesVertical_ != 0);
}

void ListBox::SetSelectionType(ListSelection type) {
    selection_ = type;
    setSelectionMode(type == ListSelection::Multiple ? QAbstractItemView::ExtendedSelection
                                                     : QAbstractItemView::SingleSelection);
}

// Starts the announcement timer only when it is idle; restarting it for each row would let a
// steady stream of rows put the announcement off again and again.
void ListBox::AddRow(const QString& text) {
    model_->AppendRow(text);
    lastIndex_ = model_->RowCount() - 1;
    // A hidden list announces its rows when it is shown.
    if (isVisible() && !announceTimer_.isActive())
        announceTimer_.start();
}

int ListBox::ListCount() const {
    return model_->RowCount();
}

QString ListBox::Cell(int row, int column) const {
    return model_->Cell(row, column);
}

void ListBox::SetCell(int row, int column, const QString& text) {
    model_->SetCell(row, column, text);
}

void ListBox::RemoveRow(int row) {
    model_->RemoveRow(row);
    // Keeps lastIndex_ on the same row as the rows move up: with 5 stored, removing row 2 gives 4,
    // removing row 5 gives -1, and removing row 7 changes nothing.
    if (lastIndex_ == row)
        lastIndex_ = -1;
    else if (lastIndex_ > row)
        --lastIndex_;
}

void ListBox::DeleteAllRows() {
    model_->RemoveAllRows();
    lastIndex_ = -1;
}

bool ListBox::Selected(int row) const {
    CheckRow(row);
    // The selection model knows only announced rows, while CheckRow also accepts rows still
    // waiting, so they are announced before the question is put.
    model_->Announce();
    return selectionModel()->isRowSelected(row, {});
}

void ListBox::SetSelected(int row, bool selected) {
    CheckRow(row);
    model_->Announce();
    // Deselecting touches this row alone. Selecting replaces the earlier choice in a
    // single-selection list and adds to it otherwise.
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Rows;
    if (!selected)
        flags |= QItemSelectionModel::Deselect;
    else if (selection_ == ListSelection::Single)
        flags |= QItemSelectionModel::ClearAndSelect;
    else
        flags |= QItemSelectionModel::Select;
    selectionModel()->select(model_->index(row, 0), flags);
}

int ListBox::SelCount() const {
    return static_cast<int>(selectionModel()->selectedRows().size());
}

int ListBox::ListIndex() const {
    // The ranges come in no fixed order, so the smallest top is sought: rows 7 to 9 and 2 to 3
    // give 2. With nothing selected the result stays -1.
    int first = -1;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        if (first < 0 || range.top() < first)
            first = range.top();
    return first;
}

void ListBox::SetListIndex(int row) {
    if (row == -1) {
        clearSelection();
        return;
    }
    CheckRow(row);
    model_->Announce();
    // This also moves the current row, from which the arrow keys go on; SetSelected leaves the
    // current row where it is.
    selectionModel()->setCurrentIndex(model_->index(row, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ListBox::SetSortedColumn(int column) {
    // -1 means that no column is sorted, so it skips the range check.
    if (column != -1)
        CheckColumn(column);
    sortedColumn_ = column;
    ShowSortIndicator();
}

ListBox::SortDirection ListBox::ColumnSortDirection(int column) const {
    CheckColumn(column);
    return sortDirections_[column];
}

void ListBox::SetColumnSortDirection(int column, SortDirection direction) {
    CheckColumn(column);
    sortDirections_[column] = direction;
    ShowSortIndicator();
}

void ListBox::Sort() {
    // Setting the sorted column or a direction only moves the indicator; the rows keep their order
    // until this is called, and without a sorted column or a direction it does nothing.
    if (sortedColumn_ < 0 || sortDirections_[sortedColumn_] == SortDirection::None)
        return;
    model_->SortRows(sortedColumn_, sortDirections_[sortedColumn_] == SortDirection::Descending
                                        ? Qt::DescendingOrder
                                        : Qt::AscendingOrder);
}

// A click on the sorted column's heading reverses its direction; a click on another heading sorts by that
// column in its own direction. A refused sort leaves the rows, the sorted column and the directions alone.
void ListBox::HeadingClicked(int column) {
    // The callback refuses the sort by returning true; with no callback set, nothing is refused.
    const bool refused = SortColumn && SortColumn(column);
    if (!refused) {
        // A direction of None becomes Ascending even on a column that was not sorted, since Sort
        // would otherwise do nothing.
        SortDirection& direction = sortDirections_[column];
        if (column == sortedColumn_ || direction == SortDirection::None)
            direction =
                direction == SortDirection::Ascending ? SortDirection::Descending : SortDirection::Ascending;
        sortedColumn_ = column;
        Sort();
    }
    // Needed after a refusal too: the header moves a visible indicator by itself at a click, and
    // this puts it back.
    ShowSortIndicator();
}

void ListBox::ShowSortIndicator() {
    const bool shown = sortedColumn_ >= 0 && sortDirections_[sortedColumn_] != SortDirection::None;
    horizontalHeader()->setSortIndicatorShown(shown);
    if (shown)
        horizontalHeader()->setSortIndicator(
            sortedColumn_, sortDirections_[sortedColumn_] == SortDirection::Descending ? Qt::DescendingOrder
                                                                                       : Qt::AscendingOrder);
}

// Reads the widths as a comma-separated list of pixels or percentages of the visible width;
// columns with other text, or none, share what is left. With 200 pixels and three columns,
// "50%,*,40" gives 100, 60 and 40.
void ListBox::ApplyColumnWidths() {
    const QStringList texts = columnWidths_.split(u',');
    const int count = ColumnCount();
    const double available = viewport()->width();
    // -1 marks a column without a width of its own, which is what the count below looks for.
    std::vector<double> widths(count, -1);
    double taken = 0;
    for (int column = 0; column < count && column < texts.size(); ++column) {
        QString text = texts[column].trimmed();
        bool number = false;
        const double value = text.endsWith(u'%') ? text.chopped(1).toDouble(&number) * available / 100
                                                 : text.toDouble(&number);
        if (number) {
            widths[column] = value;
            taken += value;
        }
    }
    const auto rest = std::count(widths.begin(), widths.end(), -1.0);
    for (int column = 0; column < count; ++column) {
        // When the given widths take more than the view has, the remaining columns get 0 rather
        // than a negative width.
        const double width = widths[column] >= 0 ? widths[column] : std::max(0.0, available - taken) / rest;
        setColumnWidth(column, static_cast<int>(std::lround(width)));
    }
}

void ListBox::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    // Percentages and shares depend on the view's width, so they are worked out again at each
    // resize. Without a width text the columns are left as they are.
    if (!columnWidths_.isEmpty())
        ApplyColumnWidths();
}

void ListBox::showEvent(QShowEvent* event) {
    // Announces the waiting rows before the view handles the event, so the list appears with all
    // of them.
    model_->Announce();
    QTableView::showEvent(event);
}

// A hidden list keeps its new rows until it is shown, so a list filled in the background costs one
// notification however often the event loop runs meanwhile.
void ListBox::AnnounceWhenShown() {
    // The list may have been hidden after the timer was started; its rows then wait for showEvent.
    if (isVisible())
        model_->Announce();
}

// Rows not yet announced count as valid here, so a caller that goes on to the selection model has
// to call Announce first.
void ListBox::CheckRow(int row) const {
    if (row < 0 || row >= ListCount())
        throw OutOfBoundsException(
            QStringLiteral("No row %1 in a list of %2 rows").arg(row).arg(ListCount()));
}

// Guards the direct indexing of sortDirections_, which SetColumnCount keeps at one entry per
// column.
void ListBox::CheckColumn(int column) const {
    if (column < 0 || column >= ColumnCount())
        throw OutOfBoundsException(
            QStringLiteral("No column %1 in a list of %2 columns").arg(column).arg(ColumnCount()));
}

} // namespace framework
