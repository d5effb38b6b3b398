#include "ItemDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeView>

namespace vistaconf {

ItemDelegate::ItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent),
      expandedPicture_(QCoreApplication::applicationDirPath() + "/Resources/Images/arrowBottom.png"),
      collapsedPicture_(QCoreApplication::applicationDirPath() + "/Resources/Images/arrowTop.png")
{
}

void ItemDelegate::setView(QTreeView* view)
{
    view_ = view;
}

QRect ItemDelegate::arrowArea(const QRect& row)
{
    return QRect(row.left() + row.width() - 30, row.top() + (row.height() - 9) / 2, 9, 9);
}

void ItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
    QString picture;
    if (view_) {
        if (index.model() && index.model()->rowCount(index) > 0)
            picture = view_->isExpanded(index) ? expandedPicture_ : collapsedPicture_;
    } else {
        picture = collapsedPicture_;
    }
    if (!picture.isEmpty())
        painter->drawPixmap(arrowArea(option.rect), QPixmap(picture));
}

bool ItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                               const QModelIndex& index)
{
    const bool hasChildren = model && model->rowCount(index) > 0;
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (arrowArea(option.rect).contains(mouse->pos()))
            emit expanded(index);
    } else if (event->type() == QEvent::MouseMove) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool overArrow = arrowArea(option.rect).contains(mouse->pos());
        if (view_)
            view_->viewport()->setCursor(overArrow && hasChildren ? Qt::PointingHandCursor : Qt::ArrowCursor);
        if (overArrow && !hasChildren)
            return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace vistaconf
