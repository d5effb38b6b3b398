#include "PlanViewTableWidget.h"

#include "PlanViewTable.h"

#include <QVBoxLayout>

PlanViewTableWidget::PlanViewTableWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_table = new PlanViewTable(this);
    layout->addWidget(m_table);
    connect(m_table, &PlanViewTable::selectCurIndex, this, &PlanViewTableWidget::selectCurIndex);
}

void PlanViewTableWidget::clearBoundText(int window) { m_table->clearBoundText(window); }
void PlanViewTableWidget::clearTable() { m_table->clearTable(); }
void PlanViewTableWidget::getPlayTimes(QList<int>& out) const { m_table->getPlayTimes(out); }
void PlanViewTableWidget::initTable(const QMap<int, QList<ChannelBindRecord>>& b) { m_table->initTable(b); }
void PlanViewTableWidget::removeDevice(int deviceId) { m_table->removeDevice(deviceId); }
void PlanViewTableWidget::setWndNum(int n) { m_table->setWndNum(n); }
void PlanViewTableWidget::appendBinding(int w, int d, int c) { m_table->appendBinding(w, d, c); }
void PlanViewTableWidget::selectRow(int index) { m_table->selectWindowRow(index); }
