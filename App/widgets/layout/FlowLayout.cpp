/*
 * Arranges widgets in wrapping rows and records the height they took. Qt calls setGeometry, which
 * runs doLayout over a snapshot of the item list; each item gets its size hint, not a stretched
 * size. A mutex guards the list alone and is released before any call that may run other code,
 * since it is not recursive and a callback into count or itemAt would deadlock. The layout also
 * passes a selection on from one event card to the others.
 */
#include "FlowLayout.h"

#include <QMutexLocker>
#include <QWidget>

namespace {
// The event cards of the event view: they unselect through this invokable member.
const char* const kEventCardClass = "PreviewEventWidget";
const char* const kUnselectMethod = "unselect";
} // namespace

FlowLayout::FlowLayout(QWidget* parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent)
    , m_hSpace(hSpacing)
    , m_vSpace(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::~FlowLayout()
{
    // Items leave the list one by one and are deleted outside the lock, so a callback during
    // deletion sees a consistent list. Deleting an item does not delete its widget.
    for (;;) {
        QLayoutItem* item = nullptr;
        {
            QMutexLocker locker(&m_lock);
            if (m_items.isEmpty())
                break;
            item = m_items.takeFirst();
        }
        invalidate();
        delete item;
    }
}

void FlowLayout::addItem(QLayoutItem* item)
{
    if (!item)
        return;
    if (!item->widget()) {
        // Spacers and nested layouts are refused; the layout was handed the item, so it must
        // not leak.
        delete item;
        return;
    }
    {
        QMutexLocker locker(&m_lock);
        m_items.append(item);
    }
    invalidate();
}

int FlowLayout::count() const
{
    QMutexLocker locker(&m_lock);
    return m_items.size();
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    QMutexLocker locker(&m_lock);
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

// The caller owns the returned item. An index out of range gives null and leaves the layout valid.
QLayoutItem* FlowLayout::takeAt(int index)
{
    QLayoutItem* item = nullptr;
    {
        QMutexLocker locker(&m_lock);
        if (index < 0 || index >= m_items.size())
            return nullptr;
        item = m_items.takeAt(index);
    }
    invalidate();
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

// The shared margin when all four sides are equal, otherwise -1.
int FlowLayout::commonMargin() const
{
    const QMargins m = contentsMargins();
    return m.left() == m.top() && m.top() == m.right() && m.right() == m.bottom() ? m.left() : -1;
}

QSize FlowLayout::minimumSize() const
{
    // Starts at 0 by 0, not at the invalid (-1, -1): an empty layout needs its margins only.
    QSize size(0, 0);
    {
        QMutexLocker locker(&m_lock);
        for (const QLayoutItem* item : m_items)
            size = size.expandedTo(item->minimumSize());
    }
    const int margin = commonMargin();
    // Room for the largest single item, not for a whole row: with items of 100x30 and 60x40 and
    // margins of 5, the result is 110x50.
    return size + QSize(2 * margin, 2 * margin);
}

QSize FlowLayout::sizeHint() const
{
    return minimumSize();
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect);
}

int FlowLayout::horizontalSpacing() const
{
    return m_hSpace >= 0 ? m_hSpace : smartSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int FlowLayout::verticalSpacing() const
{
    return m_vSpace >= 0 ? m_vSpace : smartSpacing(QStyle::PM_LayoutVerticalSpacing);
}

// Takes the spacing from the parent widget's style or from the enclosing layout. Without a parent
// it returns -1, which makes doLayout ask each item's own style.
int FlowLayout::smartSpacing(QStyle::PixelMetric pm) const
{
    QObject* parentObject = parent();
    if (!parentObject)
        return -1;
    if (parentObject->isWidgetType()) {
        auto* pw = static_cast<QWidget*>(parentObject);
        return pw->style()->pixelMetric(pm, nullptr, pw);
    }
    return static_cast<QLayout*>(parentObject)->spacing();
}

int FlowLayout::doLayout(const QRect& rect)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    const QRect effective = rect.adjusted(left, top, -right, -bottom);

    // Placing an item resizes its widget at once, and code running in that resize may call
    // back into this layout; so the pass works on a copy and holds no lock while placing.
    QList<QLayoutItem*> items;
    {
        QMutexLocker locker(&m_lock);
        items = m_items;
    }
    const int ownH = horizontalSpacing();
    const int ownV = verticalSpacing();
    int x = effective.x();
    int y = effective.y();
    int lineHeight = 0;
    for (QLayoutItem* item : items) {
        QWidget* widget = item->widget();
        int spaceX = ownH;
        if (spaceX == -1 && widget)
            spaceX = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal);
        int spaceY = ownV;
        if (spaceY == -1 && widget)
            spaceY = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Vertical);
        const QSize hint = item->sizeHint();
        int nextX = x + hint.width() + spaceX;
        // The trailing space is left out of the test. With a right edge of 199, widths of 90 and
        // spacing 10, the second item ends at 190 and stays, while the third would end at 290 and
        // wraps. The lineHeight test keeps an item wider than the row from wrapping when it is
        // already first.
        if (nextX - spaceX > effective.right() && lineHeight > 0) {
            x = effective.x();
            y = y + lineHeight + spaceY;
            nextX = x + hint.width() + spaceX;
            lineHeight = 0;
        }
        item->setGeometry(QRect(QPoint(x, y), hint));
        x = nextX;
        lineHeight = qMax(lineHeight, hint.height());
    }
    // Measured from the top of rect with both margins included: one row 40 high with margins of 5
    // gives 5 + 40 - 0 + 5 = 50.
    m_contentHeight = y + lineHeight - rect.y() + bottom;
    return m_contentHeight;
}

void FlowLayout::unselectedOtrosItems()
{
    // sender() is set only while a signal is invoking this slot, so a direct call does nothing.
    QObject* card = sender();
    if (!card || !card->inherits(kEventCardClass))
        return;
    QList<QLayoutItem*> items;
    {
        QMutexLocker locker(&m_lock);
        items = m_items;
    }
    for (QLayoutItem* item : items) {
        QWidget* widget = item->widget();
        // Called by name, so the layout needs no card header; unselect must stay invokable under
        // that name.
        if (widget && widget != card)
            QMetaObject::invokeMethod(widget, kUnselectMethod, Qt::DirectConnection);
    }
}
