#include "timeinput/ScrollerWidget.h"

#include "hostservices/DarkScrollBar.h"
#include "hostservices/InputResources.h"

#include <QListView>
#include <QScrollBar>
#include <QScroller>
#include <QStandardItemModel>
#include <QVBoxLayout>

ScrollerWidget::ScrollerWidget(QWidget* parent)
    : QWidget(parent)
{
    ensureInputWidgetResources();

    m_view = new QListView(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);

    m_view->setStyleSheet(QStringLiteral(
        "QAbstractItemView::item{ min-height:30px;background-color:rgb(32,44,58);color:#ffffff; }"
        "QAbstractItemView::item::hover{background-color:rgb(73,128,255);color:#ffffff;}"));
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setFrameShape(QFrame::NoFrame);
    QScroller::grabGesture(m_view->viewport(), QScroller::LeftMouseButtonGesture);
    m_view->verticalScrollBar()->setStyleSheet(darkVerticalScrollBarSheet());

    connect(m_view, SIGNAL(pressed(QModelIndex)), this, SLOT(onSlotPress(QModelIndex)));
}

void ScrollerWidget::setItems(QStringList items)
{
    // The previous model stays a child of the widget until the widget goes.
    auto* model = new QStandardItemModel(this);
    for (const QString& text : items) {
        auto* item = new QStandardItem(text);
        item->setData(text, Qt::UserRole + 1);
        model->appendRow(item);
    }
    m_view->setModel(model);
}

void ScrollerWidget::enterEvent(QEvent* event)
{
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QWidget::enterEvent(event);
}

void ScrollerWidget::leaveEvent(QEvent* event)
{
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget::leaveEvent(event);
}

void ScrollerWidget::onSlotPress(QModelIndex index)
{
    emit signalPress(index.data(Qt::DisplayRole).toString());
}
