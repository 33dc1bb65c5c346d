/*
 * Declares a read-only table model whose rows are vectors of prepared cells. Callers replace every
 * row at once through setRows and may change the headers on their own; the number of headers fixes
 * the column count.
 */
#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QPixmap>
#include <QStringList>
#include <vector>

// A read-only grid of prepared cells; windows fill it from the rows their logic returns.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // An invalid foreground or null picture makes data() return nothing for that role, so the
    // view's defaults apply.
    struct Cell {
        QVariant display;
        QColor foreground;
        QPixmap picture;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };
    using Row = std::vector<Cell>;

    explicit GridModel(QStringList headers, QObject *parent = nullptr);
    void setHeaders(const QStringList &headers);
    void setRows(std::vector<Row> rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_headers;
    std::vector<Row> m_rows;
};
