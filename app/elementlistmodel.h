#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The rows of the element list (lb_Elements): the document's element lines
// themselves, shown verbatim. Putting a document's lines in and taking them
// out shares them instead of copying each into an item of its own, so a
// large menu opens in little more time than its file takes to read.
//
// Each change reports only the rows it touches (rows inserted, moved,
// removed, or one row's data changed), so that a view redraws those; only
// setLines resets the model.
class ElementListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // The line as it is shown (display and edit roles); for assistive
    // technology, the caption and the link as a listener follows them
    // ("Home, index.html") rather than the raw line.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const QStringList &lines() const { return m_lines; }
    const QString &line(int row) const { return m_lines.at(row); }

    void setLines(const QStringList &lines);
    void append(const QString &line);
    // Puts line in at row (0 to rowCount()).
    void insert(int row, const QString &line);
    void replace(int row, const QString &line);
    // Takes the row out and puts it in at index to (counted without it).
    void move(int from, int to);
    void remove(int row);

private:
    QStringList m_lines;
};

// What a listener hears for an element line: the caption and the link,
// parted by a comma, leaving out an empty one; a line that holds no element
// (no separator, or neither part) as it stands.
QString SpokenElementLine(const QString &line);
