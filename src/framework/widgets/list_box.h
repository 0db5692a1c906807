#pragma once

#include <functional>
#include <QString>
#include <QTableView>
#include <QTimer>
#include <vector>

namespace framework {

class ListBoxModel;

// A list of rows of cell texts with an optional heading row. The rows live in the list's own model, so a list
// of a million rows stays cheap; rows added in a burst reach the view together once the event loop runs,
// while the list's own operations see every row at once. Rows and columns are numbered from 0.
class ListBox : public QTableView {
    Q_OBJECT

  public:
    enum class ListSelection { Single = 0, Multiple = 1 };
    enum class SortDirection { Descending = -1, None = 0, Ascending = 1 };

    explicit ListBox(QWidget* parent);

    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }
    QString HelpTag() const { return toolTip(); }
    void SetHelpTag(const QString& text) { setToolTip(text); }

    int ColumnCount() const;
    void SetColumnCount(int count);
    // Comma-separated widths, one a column: "85%" a share of the list's width, "120" pixels, "*" or nothing
    // an equal part of what is left. Applied again whenever the list changes size.
    QString ColumnWidths() const { return columnWidths_; }
    void SetColumnWidths(const QString& widths);
    bool ColumnsResizable() const;
    void SetColumnsResizable(bool resizable);
    bool HasHeading() const;
    void SetHasHeading(bool shown);
    QString Heading(int column) const;
    void SetHeading(int column, const QString& text);
    // Grid-line styles: 0 draws none; any other style draws thin lines. The view draws lines between rows and
    // between columns together, so either direction's style switches both on.
    int GridLinesHorizontal() const { return gridLinesHorizontal_; }
    void SetGridLinesHorizontal(int style);
    int GridLinesVertical() const { return gridLinesVertical_; }
    void SetGridLinesVertical(int style);
    ListSelection SelectionType() const { return selection_; }
    void SetSelectionType(ListSelection type);

    // Appends a row whose first cell holds the text.
    void AddRow(const QString& text);
    // The index of the row added last, -1 when there is none.
    int LastIndex() const { return lastIndex_; }
    int ListCount() const;
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);
    // The text of the row's first cell.
    QString List(int row) const { return Cell(row, 0); }
    void RemoveRow(int row);
    void DeleteAllRows();

    bool Selected(int row) const;
    void SetSelected(int row, bool selected);
    int SelCount() const;
    // The selected row (the first one when several are), -1 when none is; setting it selects that row alone,
    // and -1 clears the selection.
    int ListIndex() const;
    void SetListIndex(int row);

    // The column that a heading click last sorted by (or that was set), -1 for none.
    int SortedColumn() const { return sortedColumn_; }
    void SetSortedColumn(int column);
    SortDirection ColumnSortDirection(int column) const;
    void SetColumnSortDirection(int column, SortDirection direction);
    // Sorts the rows by the sorted column in that column's direction.
    void Sort();

    // Raised by a click on a heading with the clicked column; returns true to refuse the sort.
    std::function<bool(int column)> SortColumn;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void AnnounceWhenShown();
    void HeadingClicked(int column);
    void ApplyColumnWidths();
    void ShowSortIndicator();
    void CheckRow(int row) const;
    void CheckColumn(int column) const;

    ListBoxModel* model_;
    QTimer announceTimer_;
    QString columnWidths_;
    int gridLinesHorizontal_ = 0;
    int gridLinesVertical_ = 0;
    ListSelection selection_ = ListSelection::Single;
    int lastIndex_ = -1;
    int sortedColumn_ = -1;
    std::vector<SortDirection> sortDirections_;
};

} // namespace framework
