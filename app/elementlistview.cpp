/*
 * Shows a list of equally high rows by arithmetic, without laying out each one. The vertical
 * scroll bar's value is the number of the top row, and with the cached row height it gives every
 * row's place for painting, hit testing and selection. The row width is the widest measured so
 * far, taken from rows as they come into sight. Changes to the model end in refresh(), which sets
 * the scroll bars and repaints. Many handlers call QAbstractItemView directly, passing over
 * QListView and its layout.
 */
#include "elementlistview.h"

#include <QAbstractItemDelegate>
#include <QCursor>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>

#if QT_CONFIG(accessibility)
#include <QAccessible>
#endif

ElementListView::ElementListView(QWidget *parent)
    : QListView(parent)
{
    // topRow() and all that builds on it need the vertical value to be a row number; sideways the
    // view scrolls by pixels.
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerPixel);
}

void ElementListView::setModel(QAbstractItemModel *model)
{
    // Setting the same model again would make the connections below a second time, and each change
    // would refresh twice.
    if (model == this->model())
        return;
    if (QAbstractItemModel *old = this->model())
        disconnect(old, nullptr, this, nullptr);
    QListView::setModel(model);
    // Both measures came from the old model's rows. Zero means not measured yet.
    m_rowHeight = 0;
    m_rowWidth = 0;
    if (!model)
        return;
    // Insertions come to rowsInserted; the rest changes the rows' count or
    // order without a call of its own.
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ElementListView::refresh);
    connect(model, &QAbstractItemModel::rowsMoved, this, &ElementListView::refresh);
    // After a reset all rows may be new, so the width starts again. Removing or moving rows keeps
    // it, even if the widest row is gone.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        m_rowWidth = 0;
        refresh();
    });
}

int ElementListView::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

QModelIndex ElementListView::rowIndex(int row) const
{
    return model() ? model()->index(row, modelColumn(), rootIndex()) : QModelIndex();
}

// Every row is as high as the first: the text is one line in one font.
int ElementListView::rowHeight() const
{
    if (m_rowHeight > 0)
        return m_rowHeight;
    const QModelIndex first = rowIndex(0);
    // With no row to ask, the font's height stands in. It is not cached, so the first row that
    // arrives is measured properly.
    if (!first.isValid())
        return qMax(1, fontMetrics().height());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // At least 1, because other methods divide by the height.
    m_rowHeight = qMax(1, itemDelegateForIndex(first)->sizeHint(option, first).height());
    return m_rowHeight;
}

int ElementListView::topRow() const
{
    return verticalScrollBar()->value();
}

int ElementListView::wholeRowsShown() const
{
    // A row cut by the lower edge is not counted: 105 pixels with rows of 20 give 5. The minimum
    // of 1 keeps paging moving in a very low window.
    return qMax(1, viewport()->height() / rowHeight());
}

QRect ElementListView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.parent() != rootIndex() || index.column() != modelColumn())
        return {};
    const int height = rowHeight();
    // With row 10 on top and rows of 20 pixels, row 12 starts at y = 40. Rows above the top get a
    // negative y. The rectangle is at least as wide as the viewport, so a short row fills its
    // line.
    return QRect(-horizontalOffset(), (index.row() - topRow()) * height,
                 qMax(m_rowWidth, viewport()->width()), height);
}

QModelIndex ElementListView::indexAt(const QPoint &point) const
{
    // Division rounds toward zero, so without this check a point just above the viewport would hit
    // the top row.
    if (point.y() < 0)
        return {};
    const qint64 row = topRow() + point.y() / rowHeight();
    return row < rowCount() ? rowIndex(int(row)) : QModelIndex();
}

void ElementListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    const int row = index.row();
    const int top = topRow();
    const int shown = wholeRowsShown();
    // For EnsureVisible with top 10 and 5 rows shown: row 12 changes nothing, row 8 becomes the
    // top, and row 15 gives 15 - 5 + 1 = 11, which puts it last in sight.
    int wanted = top;
    switch (hint) {
    case EnsureVisible:
        if (row < top)
            wanted = row;
        else if (row >= top + shown)
            wanted = row - shown + 1;
        break;
    case PositionAtTop:
        wanted = row;
        break;
    case PositionAtBottom:
        wanted = row - shown + 1;
        break;
    case PositionAtCenter:
        wanted = row - shown / 2;
        break;
    }
    // The scroll bar limits the value to its range, so a wanted row below 0 or past the end needs
    // no check here.
    verticalScrollBar()->setValue(wanted);
}

QModelIndex ElementListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int rows = rowCount();
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    // Without a current row, whatever key was pressed goes to the first one.
    if (!current.isValid())
        return rowIndex(0);
    int row = current.row();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= wholeRowsShown();
        break;
    case MovePageDown:
        row += wholeRowsShown();
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    // Steps past either end stop there: a page up of 10 from row 3 gives -7 and lands on row 0.
    return rowIndex(qBound(0, row, rows - 1));
}

int ElementListView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int ElementListView::verticalOffset() const
{
    // In pixels, unlike the scroll bar's value, to match horizontalOffset() and visualRect().
    return topRow() * rowHeight();
}

bool ElementListView::isIndexHidden(const QModelIndex &) const
{
    // A row's place follows from its number alone, which leaves no room for hidden rows.
    return false;
}

void ElementListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel())
        return;
    const QRect area = rect.normalized();
    const int rows = rowCount();
    const int height = rowHeight();
    // Rows from the one under the area's top to the one under its bottom;
    // an area outside every row selects nothing (and so clears).
    const qint64 first = qMax<qint64>(0, topRow() + qint64(qMax(0, area.top())) / height);
    // An area wholly above the viewport gives -1, which is less than any first row, so nothing is
    // picked. With top 10 and rows of 20 pixels, an area from y = 5 to 45 takes rows 10 to 12.
    const qint64 last = area.bottom() < 0
        ? -1
        : qMin<qint64>(rows - 1, topRow() + area.bottom() / height);
    QItemSelection selection;
    if (first <= last)
        selection.select(rowIndex(int(first)), rowIndex(int(last)));
    selectionModel()->select(selection, command);
}

QRegion ElementListView::visualRegionForSelection(const QItemSelection &selection) const
{
    const int top = topRow();
    const int bottom = top + wholeRowsShown(); // the row cut by the viewport's edge included
    QRegion region;
    for (const QItemSelectionRange &range : selection) {
        if (range.parent() != rootIndex() || range.left() > modelColumn()
            || range.right() < modelColumn())
            continue;
        // Cuts the range to the rows in sight, so selecting thousands of rows costs no more than a
        // screenful. The rows between first and last are adjacent, and uniting the two end
        // rectangles covers them all.
        const int first = qMax(range.top(), top);
        const int last = qMin(range.bottom(), bottom);
        if (first > last)
            continue;
        region += visualRect(rowIndex(first)).united(visualRect(rowIndex(last)));
    }
    return region;
}

void ElementListView::updateGeometries()
{
    const int shown = wholeRowsShown();
    QScrollBar *vertical = verticalScrollBar();
    vertical->setSingleStep(1);
    vertical->setPageStep(shown);
    // The highest value is the top row that leaves the last row at the bottom: 100 rows with 12
    // shown give 88.
    vertical->setRange(0, qMax(0, rowCount() - shown));
    // Stands between the two scroll bars on purpose: setting the vertical range can change the top
    // row and so which rows are measured, and the horizontal range needs the resulting width.
    measureRowsShown();
    QScrollBar *horizontal = horizontalScrollBar();
    horizontal->setSingleStep(qMax(1, fontMetrics().averageCharWidth() * 2));
    horizontal->setPageStep(viewport()->width());
    horizontal->setRange(0, qMax(0, m_rowWidth - viewport()->width()));
    QAbstractItemView::updateGeometries();
}

bool ElementListView::measureRowsShown()
{
    const int rows = rowCount();
    if (rows == 0)
        return false;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int top = topRow();
    const int last = qMin(rows - 1, top + wholeRowsShown());
    // Starts from the width known so far, so the result can grow but not shrink. The return value
    // tells callers whether the horizontal range is out of date.
    int widest = m_rowWidth;
    for (int row = top; row <= last; ++row) {
        const QModelIndex index = rowIndex(row);
        widest = qMax(widest, itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    if (widest == m_rowWidth)
        return false;
    m_rowWidth = widest;
    return true;
}

// The rows' count or order changed: the scroll bars follow and the rows in
// sight are drawn again.
void ElementListView::refresh()
{
    updateGeometries();
    viewport()->update();
}

void ElementListView::doItemsLayout()
{
    // Forgets the height so that it is measured anew. The base class then calls updateGeometries()
    // and repaints, without QListView's pass over all rows.
    m_rowHeight = 0;
    QAbstractItemView::doItemsLayout();
}

void ElementListView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    refresh();
}

// QListView's own handlers of these lay out every row again: the view's
// model connections above and updateGeometries do the work instead.
void ElementListView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
}

void ElementListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                  const QList<int> &roles)
{
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    // The new text may be wider than anything measured before. Only then do the scroll bars have
    // to follow; otherwise the base class's repaint is enough.
    if (measureRowsShown())
        refresh();
}

void ElementListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
#if QT_CONFIG(accessibility)
    // QListView would send this event itself, but the call below passes over it. In a list of one
    // column the row number serves as the child number.
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
#endif
    QAbstractItemView::currentChanged(current, previous);
}

void ElementListView::selectionChanged(const QItemSelection &selected,
                                       const QItemSelection &deselected)
{
#if QT_CONFIG(accessibility)
    if (QAccessible::isActive()) {
        const auto tell = [this](const QItemSelection &rows, QAccessible::Event kind) {
            // An empty selection or an invalid range has no row to report. Of a larger selection,
            // only the first range's top row is announced.
            if (rows.isEmpty() || rows.first().top() < 0)
                return;
            QAccessibleEvent event(this, kind);
            event.setChild(rows.first().top());
            QAccessible::updateAccessibility(&event);
        };
        tell(selected, QAccessible::SelectionAdd);
        tell(deselected, QAccessible::SelectionRemove);
    }
#endif
    QAbstractItemView::selectionChanged(selected, deselected);
}

void ElementListView::paintEvent(QPaintEvent *event)
{
    const int rows = rowCount();
    if (rows == 0)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State state = option.state;
    const bool enabled = state & QStyle::State_Enabled;
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QModelIndex hover = viewport()->underMouse()
        ? indexAt(viewport()->mapFromGlobal(QCursor::pos()))
        : QModelIndex();
    const QItemSelectionModel *selections = selectionModel();
    const int height = rowHeight();
    const QRect area = event->rect();
    // Only the rows touched by the exposed area are drawn: with top 10 and rows of 20 pixels, y
    // from 40 to 79 means rows 12 and 13.
    const int first = topRow() + qMax(0, area.top()) / height;
    const int last = qMin(rows - 1, topRow() + qMax(0, area.bottom()) / height);

    QPainter painter(viewport());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = rowIndex(row);
        option.rect = visualRect(index);
        // The same option object serves all rows, so its state is put back each time; otherwise
        // one row's selection or focus would carry over to the next.
        option.state = state;
        if (selections && selections->isSelected(index))
            option.state |= QStyle::State_Selected;
        // In an enabled view each row's own flag picks the colours. In a disabled view the rows
        // keep the state and palette set up for the whole view.
        if (enabled) {
            const bool itemEnabled = model()->flags(index) & Qt::ItemIsEnabled;
            option.state.setFlag(QStyle::State_Enabled, itemEnabled);
            option.palette.setCurrentColorGroup(itemEnabled ? QPalette::Normal
                                                            : QPalette::Disabled);
        }
        if (focus && index == current)
            option.state |= QStyle::State_HasFocus;
        option.state.setFlag(QStyle::State_MouseOver, index == hover);
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

void ElementListView::resizeEvent(QResizeEvent *event)
{
    // The base class calls updateGeometries(), which is enough, as no row's position depends on
    // the viewport's size.
    QAbstractItemView::resizeEvent(event);
}

// The vertical scroll bar counts rows.
void ElementListView::scrollContentsBy(int dx, int dy)
{
    // dy arrives in rows and the base class works in pixels: 3 rows of 20 make 60.
    QAbstractItemView::scrollContentsBy(dx, dy * rowHeight());
    // Scrolling up or down brings in rows not measured yet; a wider one extends the horizontal
    // range.
    if (dy != 0 && measureRowsShown())
        updateGeometries();
}

void ElementListView::changeEvent(QEvent *event)
{
    // Both measures depend on the font and the style. The layout is only scheduled here, and the
    // next use of the height measures it again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_rowHeight = 0;
        m_rowWidth = 0;
        scheduleDelayedItemsLayout();
    }
    QListView::changeEvent(event);
}

QSize ElementListView::viewportSizeHint() const
{
    // Multiplied in 64 bits, since rows times height can exceed an int in a long list, then
    // limited to the largest size a widget may have.
    const qint64 height = qint64(rowCount()) * rowHeight();
    return QSize(m_rowWidth, int(qMin<qint64>(height, QWIDGETSIZE_MAX)));
}
