#include "elementlistmodel.h"

int ElementListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant ElementListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole)
        return m_lines.at(index.row());
    return {};
}

void ElementListModel::setLines(const QStringList &lines)
{
    beginResetModel();
    m_lines = lines;
    endResetModel();
}

void ElementListModel::append(const QString &line)
{
    const int row = int(m_lines.size());
    beginInsertRows(QModelIndex(), row, row);
    m_lines.append(line);
    endInsertRows();
}

void ElementListModel::replace(int row, const QString &line)
{
    m_lines[row] = line;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed);
}

void ElementListModel::move(int from, int to)
{
    if (from == to)
        return;
    // beginMoveRows counts the destination before the row is taken out.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    m_lines.move(from, to);
    endMoveRows();
}

void ElementListModel::remove(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    m_lines.removeAt(row);
    endRemoveRows();
}
