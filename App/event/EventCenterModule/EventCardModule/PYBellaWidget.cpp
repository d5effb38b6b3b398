#include "PYBellaWidget.h"

#include "PYBellaPrivate.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

PYScrollArea::PYScrollArea(QWidget* parent) : QScrollArea(parent)
{
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PYScrollArea::Fire_emitSignals);
}

void PYScrollArea::Fire_emitSignals()
{
    emit sig_setY(verticalScrollBar()->value());
    emit sig_setViewportHeight(viewport()->height());
}

void PYScrollArea::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    Fire_emitSignals();
}

void PYScrollArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    Fire_emitSignals();
}

PYBellaWidget::PYBellaWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new PYScrollArea(this);
    m_container = new PYBellaPrivate;
    m_scroll->setWidget(m_container);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral(
        "QScrollArea{ border:none; }"
        "QScrollBar:vertical{ width:10px; background:#2D3A50; margin:9px 0 9px 0; }"
        "QScrollBar::handle:vertical{ width:8px; min-height:20px; background:#5e718e; }"
        "QScrollBar::sub-line:vertical{ height:9px; subcontrol-position:top; border-image:url(:/common/up); }"
        "QScrollBar::sub-line:vertical:hover{ border-image:url(:/common/up_hover); }"
        "QScrollBar::add-line:vertical{ height:9px; subcontrol-position:bottom; border-image:url(:/common/down); }"
        "QScrollBar::add-line:vertical:hover{ border-image:url(:/common/down_hover); }"));
    layout->addWidget(m_scroll);
    connect(m_scroll, &PYScrollArea::sig_setViewportHeight, m_container, &PYBellaPrivate::slotSetViewportHeight);
    connect(m_container, &PYBellaPrivate::signalEventSelect, this, &PYBellaWidget::signalEventSelect);
    connect(m_container, &PYBellaPrivate::signalTurntoHandlePage, this, &PYBellaWidget::signalTurntoHandlePage);
    connect(m_container, &PYBellaPrivate::SetEmapItemDealAlarm, this, &PYBellaWidget::SetEmapItemDealAlarm);
}

void PYBellaWidget::addCard(const EventDBInfo& record) { m_container->addWidgetInfo(record); }
void PYBellaWidget::addCards(const QList<const EventDBInfo*>& records) { m_container->addWidgetInfos(records); }
void PYBellaWidget::removeCard(const EventDBInfo& record) { m_container->removeCard(record.id); }
void PYBellaWidget::deleteDeviceCards(int devId, bool remove) { m_container->deleteDeviceCards(devId, remove); }
bool PYBellaWidget::hasCard(const EventDBInfo& record) const { return m_container->hasCard(record); }
void PYBellaWidget::setLevel(int level) { m_container->setLevel(level); }

void PYBellaWidget::updateCard(const EventDBInfo& record)
{
    if (record.id >= 1)
        m_container->updateCard(record);
}
