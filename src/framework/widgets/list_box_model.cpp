/*
 * Keeps the cells in one flat sequence and counts in shown_ how many leading rows the view has
 * been told of. Appending only lengthens the sequence, and Announce then raises shown_ to the full
 * row count. Cell reads and writes reach pending rows too, while rowCount reports announced rows
 * alone. Removing and sorting announce first, because their notifications must speak of rows that
 * the view already knows.
 */
#include "framework/widgets/list_box_model.h"

#include "framework/core/errors.h"

#include <algorithm>
#include <numeric>
#include <QCollator>

namespace framework {

ListBoxModel::ListBoxModel(QObject* parent) : QAbstractTableModel(parent), headings_(1) {}

void ListBoxModel::SetColumnCount(int count) {
    // RowCount divides by columns_, so zero must never get through.
    if (count < 1)
        throw OutOfBoundsException(QStringLiteral("A list needs at least one column"));
    if (count == columns_)
        return;
    beginResetModel();
    const int rows = RowCount();
    Cells cells(static_cast<size_t>(rows) * count);
    const int kept = std::min(count, columns_);
    // The row width is part of each offset, so every kept cell moves: going from 2 to 3 columns
    // takes cell (1, 1) from offset 3 to 4.
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < kept; ++column)
            cells[static_cast<size_t>(row) * count + column] = std::move(cells_[Offset(row, column)]);
    cells_ = std::move(cells);
    columns_ = count;
    headings_.resize(count);
    endResetModel();
}

QString ListBoxModel::Heading(int column) const {
    CheckColumn(column);
    return headings_[column];
}

void ListBoxModel::SetHeading(int column, const QString& text) {
    CheckColumn(column);
    headings_[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void ListBoxModel::AppendRow(const QString& text) {
    cells_.push_back(text);
    // Pads the row to full width, keeping the size a multiple of columns_; with one column this
    // adds nothing.
    cells_.resize(cells_.size() + columns_ - 1);
}

void ListBoxModel::Announce() {
    if (!HasPending())
        return;
    // The last row is inclusive: with 2 rows shown out of 5, this announces rows 2 to 4.
    beginInsertRows({}, shown_, RowCount() - 1);
    shown_ = RowCount();
    endInsertRows();
}

QString ListBoxModel::Cell(int row, int column) const {
    CheckCell(row, column);
    return cells_[Offset(row, column)];
}

void ListBoxModel::SetCell(int row, int column, const QString& text) {
    CheckCell(row, column);
    cells_[Offset(row, column)] = text;
    // A pending row has no index in the view yet; its text is read once it is announced.
    if (row < shown_)
        emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole});
}

void ListBoxModel::RemoveRow(int row) {
    CheckCell(row, 0);
    Announce();
    beginRemoveRows({}, row, row);
    const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(Offset(row, 0));
    cells_.erase(first, first + columns_);
    shown_ = RowCount();
    endRemoveRows();
}

void ListBoxModel::RemoveAllRows() {
    beginResetModel();
    cells_.clear();
    // Pending rows go too, so nothing is left to announce.
    shown_ = 0;
    endResetModel();
}

std::vector<int> ListBoxModel::SortedOrder(int column, Qt::SortOrder order) const {
    std::vector<int> rows(RowCount());
    std::iota(rows.begin(), rows.end(), 0);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(rows.begin(), rows.end(), [&](int left, int right) {
        const int comparison = collator.compare(cells_[Offset(left, column)], cells_[Offset(right, column)]);
        // Descending flips the comparison instead of reversing the result, so rows with equal
        // texts keep their order in both directions.
        return order == Qt::AscendingOrder ? comparison < 0 : comparison > 0;
    });
    return rows;
}

// Rows move by a permutation, so the view's selection and current row follow their rows.
void ListBoxModel::SortRows(int column, Qt::SortOrder order) {
    CheckColumn(column);
    Announce();
    // Must come before the persistent indexes are read, since views and selection models may
    // create theirs in answer to this signal.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<int> sorted = SortedOrder(column, order);
    Cells cells(cells_.size());
    std::vector<int> newRow(sorted.size());
    for (size_t position = 0; position < sorted.size(); ++position) {
        // sorted maps new position to old row and newRow is its inverse: sorted {2, 0, 1} gives
        // newRow {1, 2, 0}, so old row 2 lands at 0.
        newRow[sorted[position]] = static_cast<int>(position);
        for (int cell = 0; cell < columns_; ++cell)
            cells[Offset(static_cast<int>(position), cell)] =
                std::move(cells_[Offset(sorted[position], cell)]);
    }
    cells_ = std::move(cells);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after << index(newRow[old.row()], old.column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ListBoxModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, hence 0 for a valid parent.
    return parent.isValid() ? 0 : shown_;
}

int ListBoxModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant ListBoxModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return cells_[Offset(index.row(), index.column())];
}

QVariant ListBoxModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columns_)
        return {};
    return headings_[section];
}

Qt::ItemFlags ListBoxModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void ListBoxModel::CheckCell(int row, int column) const {
    if (row < 0 || row >= RowCount())
        throw OutOfBoundsException(QStringLiteral("No row %1 in a list of %2 rows").arg(row).arg(RowCount()));
    CheckColumn(column);
}

void ListBoxModel::CheckColumn(int column) const {
    if (column < 0 || column >= columns_)
        throw OutOfBoundsException(
            QStringLiteral("No column %1 in a list of %2 columns").arg(column).arg(columns_));
}

} // namespace framework
