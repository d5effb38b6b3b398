#include "FlowLayoutWidget.h"

#include "Theme.h"
#include "layout/FlowLayout.h"

#include <QPainter>

FlowLayoutWidget::FlowLayoutWidget(QWidget* parent) : QWidget(parent)
{
    m_layout = new FlowLayout(nullptr, 0, 2, 2);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(6, 8, 6, 8);
    setLayout(m_layout);
}

void FlowLayoutWidget::addWidget(QWidget* card)
{
    if (!card)
        return;
    m_layout->addWidget(card);
    // Shown at once, so that the next layout pass counts it.
    card->show();
    if (QWidget* p = parentWidget())
        setFixedHeight(qMax(p->height(), m_layout->contentHeight()));
}

void FlowLayoutWidget::fitToContent()
{
    m_layout->setGeometry(rect());
    if (QWidget* p = parentWidget())
        setFixedHeight(qMax(p->height(), m_layout->contentHeight()));
    else
        setFixedHeight(m_layout->contentHeight());
}

void FlowLayoutWidget::removeWidget(QWidget* card)
{
    m_layout->removeWidget(card);
    update();
}

void FlowLayoutWidget::setCardSpacing()
{
    m_layout->setSpacing(10);
    m_layout->setContentsMargins(25, 10, 10, 10);
    setLayout(m_layout);
}

void FlowLayoutWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(), Theme::instance()->backColor());
}

void FlowLayoutWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int content = m_layout->contentHeight();
    if (QWidget* p = parentWidget())
        setFixedHeight(p->height() >= content ? p->height() : content);
    else
        setFixedHeight(content);
}
