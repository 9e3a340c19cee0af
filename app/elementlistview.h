#pragma once

#include <QListView>

// The element list's view: one-line rows of one height, one under the other,
// placed, found under the pointer and scrolled by arithmetic. A row command
// on a menu of a million elements costs the rows in sight: QListView, even
// with uniform item sizes, lays out every row again after each insertion,
// move or removal.
//
// It stays a QListView, so that assistive technology presents a list of
// items and code that looks for a list view finds one; everything that
// depends on where rows are is its own (QListView's layout is never run).
// The view scrolls by rows. Rows are as wide as the widest row shown so far,
// and at least as wide as the view.
class ElementListView : public QListView
{
    Q_OBJECT

public:
    explicit ElementListView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void doItemsLayout() override;

protected:
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected,
                          const QItemSelection &deselected) override;
    void updateGeometries() override;

    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent *event) override;
    QSize viewportSizeHint() const override;

private:
    int rowCount() const;
    int rowHeight() const;
    int topRow() const;
    // Rows the viewport shows whole (at least one).
    int wholeRowsShown() const;
    QModelIndex rowIndex(int row) const;
    // Widens the rows to the widest of those in sight; true when they grew.
    bool measureRowsShown();
    void refresh();

    mutable int m_rowHeight = 0; // 0 until measured
    int m_rowWidth = 0;          // the widest row shown so far
};
