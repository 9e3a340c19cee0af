/*
 * Holds the element lines and reports every change to the attached views, and words a line for a
 * listener. Changes to the number or order of rows stand between a begin and an end call, which
 * views and persistent indexes rely on. The editing methods don't check their row numbers; the
 * caller must pass valid ones.
 */
#include "elementlistmodel.h"

#include "document/elementline.h"

using namespace Qt::StringLiterals;

int ElementListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant ElementListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_lines.at(index.row());
    if (role == Qt::AccessibleTextRole)
        return SpokenElementLine(m_lines.at(index.row()));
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
    insert(int(m_lines.size()), line);
}

void ElementListModel::insert(int row, const QString &line)
{
    beginInsertRows(QModelIndex(), row, row);
    m_lines.insert(row, line);
    endInsertRows();
}

void ElementListModel::replace(int row, const QString &line)
{
    m_lines[row] = line;
    // The number of rows is unchanged, so one signal after the write is enough.
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed);
}

void ElementListModel::move(int from, int to)
{
    // beginMoveRows() refuses a move of a row onto itself, and endMoveRows() must not follow a
    // refusal.
    if (from == to)
        return;
    // beginMoveRows counts the destination before the row is taken out.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    // Here the destination is counted without the row: moving 1 to 3 announces 4 above but passes
    // 3. Upwards the two numbers agree.
    m_lines.move(from, to);
    endMoveRows();
}

void ElementListModel::remove(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    m_lines.removeAt(row);
    endRemoveRows();
}

QString SpokenElementLine(const QString &line)
{
    const ElementLineParts parts = SplitElementLine(line);
    if (parts.found == ElementLineParse::NoSeparator)
        return line;
    // Without its closing brace the link runs to the end of the line.
    const QStringView link = parts.found == ElementLineParse::Complete
        ? parts.link
        : QStringView(line).sliced(parts.caption.size() + ElementSeparator.size());
    if (parts.caption.isEmpty() && link.isEmpty())
        return line;
    if (parts.caption.isEmpty() || link.isEmpty())
        return (parts.caption.isEmpty() ? link : parts.caption).toString();
    return parts.caption + u", "_s + link;
}
