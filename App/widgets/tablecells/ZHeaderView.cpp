#include "ZHeaderView.h"

#include "resources/CoreResources.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

ZHeaderView::ZHeaderView(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
{
    orvane::ensureCoreResources();
    qRegisterMetaType<Qt::CheckState>("Qt::CheckState"); // the state signal may cross queued connections
    setStyleSheet(QStringLiteral("QHeaderView::section{background-color:rgb(66,80,103);color: #ffffff;height:35px;}"
                                 "font-size:12px;"));
}

void ZHeaderView::setCheckable(int column, bool checkable)
{
    m_checkable[column] = checkable;
}

bool ZHeaderView::setCheckState(Qt::CheckState state, int column)
{
    if (column < 0 || column > m_states.size())
        return false;
    m_states[column] = state;
    updateSection(column);
    return true;
}

void ZHeaderView::mousePressEvent(QMouseEvent* event)
{
    QHeaderView::mousePressEvent(event);
    const int column = logicalIndexAt(event->pos());
    emit sectionClicked(column);
    if (m_checkable.value(column, false)) {
        const Qt::CheckState next = m_states.value(column, Qt::Unchecked) == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        m_states[column] = next;
        emit signalCheckBoxStateChange(next, column);
    }
    updateSection(column);
}

void ZHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (!m_checkable.value(logicalIndex, false))
        return;
    const QString text = model() ? model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString()
                                 : QString();
    QString picture;
    const auto it = m_states.constFind(logicalIndex);
    const int state = it == m_states.constEnd() ? Qt::Unchecked : it.value();
    if (state == Qt::Checked)
        picture = QStringLiteral(":/common/checkbox_checked");
    else if (state == Qt::Unchecked)
        picture = QStringLiteral(":/common/checkbox");
    else if (state == Qt::PartiallyChecked)
        picture = QStringLiteral(":/common/checkbox_indeterm");
    else
        return;
    const QPixmap pixmap(picture);
    const int x = rect.x() + rect.width() / 2 - pixmap.width() / 2 - fontMetrics().horizontalAdvance(text);
    const int y = rect.y() + rect.height() / 2 - pixmap.height() / 2;
    painter->drawPixmap(x, y, pixmap);
}
