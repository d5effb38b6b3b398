#include "ZTurnPage.h"

#include <QHBoxLayout>
#include <QPushButton>

ZTurnPage::ZTurnPage(QWidget* parent) : QWidget(parent)
{
    m_pre = new QPushButton(tr("Pre"), this);
    m_next = new QPushButton(tr("Next"), this);
    m_pre->setFixedWidth(100);
    m_next->setFixedWidth(100);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(90, 0, 90, 0);
    m_layout->addWidget(m_pre);
    m_layout->addWidget(m_next);
    connect(m_next, &QPushButton::clicked, this, &ZTurnPage::signalNextPage);
    connect(m_pre, &QPushButton::clicked, this, &ZTurnPage::signalPrePage);
}
