#include "GateGuardQuery.h"

#include "GateSearchRightWidget.h"
#include "SearchCondLeftWidget.h"

#include <QHBoxLayout>

GateGuardQuery::GateGuardQuery(QWidget* parent)
    : QWidget(parent)
{
    m_left = new SearchCondLeftWidget(this);
    m_left->setFixedWidth(280);
    m_right = new GateSearchRightWidget(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(m_left);
    layout->addWidget(m_right);
    connect(m_left, &SearchCondLeftWidget::signalSearchAlarm, m_right, &GateSearchRightWidget::slotSetAlarmInfo,
            Qt::DirectConnection);
    connect(m_left, &SearchCondLeftWidget::signalResetRight, m_right, &GateSearchRightWidget::slotResetWidget);
}
