#pragma once

#include <deque>
#include <QAbstractTableModel>
#include <QString>
#include <vector>

namespace framework {

// The rows of a ListBox: every cell text of every row in one flat sequence, a row being its column-count
// texts. The sequence grows by blocks, never by copying what it holds, so a list of a million rows never
// holds twice its size while it grows. Rows appended here are held back from the view until Announce, which
// tells the view of all of them in one insert notification, so that adding a million rows costs a handful of
// notifications, not a million.
class ListBoxModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    explicit ListBoxModel(QObject* parent);

    int ColumnCount() const { return columns_; }
    void SetColumnCount(int count);
    int RowCount() const { return static_cast<int>(cells_.size() / columns_); }

    QString Heading(int column) const;
    void SetHeading(int column, const QString& text);

    // Appends a row whose first cell holds the text and whose other cells are empty; the view learns of it
    // at the next Announce.
    void AppendRow(const QString& text);
    // Tells the view of every row appended since the last announcement, in one notification.
    void Announce();
    bool HasPending() const { return shown_ < RowCount(); }

    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);
    void RemoveRow(int row);
    void RemoveAllRows();
    void SortRows(int column, Qt::SortOrder order);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    size_t Offset(int row, int column) const { return static_cast<size_t>(row) * columns_ + column; }
    void CheckCell(int row, int column) const;
    void CheckColumn(int column) const;
    std::vector<int> SortedOrder(int column, Qt::SortOrder order) const;

    int columns_ = 1;
    int shown_ = 0;
    using Cells = std::deque<QString>;
    Cells cells_;
    std::vector<QString> headings_;
};

} // namespace framework
