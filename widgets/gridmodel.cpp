/*
 * Implements GridModel as a flat table: the header list sets the column count, setRows replaces
 * all rows at once, and data() answers each role from one field of the addressed cell.
 */
#include "widgets/gridmodel.h"

GridModel::GridModel(QStringList headers, QObject *parent)
    : QAbstractTableModel(parent), m_headers(std::move(headers)) {}

void GridModel::setHeaders(const QStringList &headers) {
    m_headers = headers;
    // The signal covers sections 0..size-1, so the views refetch every header.
    emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(m_headers.size()) - 1);
}

void GridModel::setRows(std::vector<Row> rows) {
    // Wrapping the swap in a reset makes views drop every index into the old rows.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int GridModel::rowCount(const QModelIndex &parent) const {
    // A valid parent would be a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int GridModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const {
    // Rows may have fewer cells than there are headers; missing cells return an empty value
    // instead of being read past the row's end.
    if (!index.isValid() || index.row() >= rowCount() ||
        index.column() >= static_cast<int>(m_rows[index.row()].size()))
        return {};
    const Cell &cell = m_rows[static_cast<size_t>(index.row())][static_cast<size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return cell.display;
    case Qt::ToolTipRole: // names longer than their column stay readable
        // Only text cells get a tooltip; numeric cells return nothing.
        return cell.display.typeId() == QMetaType::QString ? cell.display : QVariant();
    case Qt::ForegroundRole:
        return cell.foreground.isValid() ? QVariant(cell.foreground) : QVariant();
    case Qt::DecorationRole:
        return cell.picture.isNull() ? QVariant() : QVariant(cell.picture);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(cell.alignment);
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Sections past the last header return an empty value.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_headers.size())
        return m_headers[section];
    return {};
}
