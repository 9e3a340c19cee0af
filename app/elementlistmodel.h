#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The rows of the element list (lb_Elements): the document's element lines
// themselves, shown verbatim. Putting a document's lines in and taking them
// out shares them instead of copying each into an item of its own, so a
// large menu opens in little more time than its file takes to read.
class ElementListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const QStringList &lines() const { return m_lines; }
    const QString &line(int row) const { return m_lines.at(row); }

    void setLines(const QStringList &lines);
    void append(const QString &line);
    void replace(int row, const QString &line);
    // Takes the row out and puts it in at index to (counted without it).
    void move(int from, int to);
    void remove(int row);

private:
    QStringList m_lines;
};
