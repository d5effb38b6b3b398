#include "VisitorSystemWidget.h"

#include "PersonPageBackground.h"
#include "VisitorCtrlBar.h"
#include "VisitorLogingQueryWidget.h"
#include "VisitorRegisterWidget.h"
#include "bars/BottomWidget.h"

#include <QStackedWidget>
#include <QVBoxLayout>

VisitorSystemWidget::VisitorSystemWidget(QWidget* parent)
    : FacePageFrame(QStringLiteral(":/toolWidget/yuan_visitor"), tr("Visitor"), parent)
{
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    auto* body = new QWidget(this);
    m_bar = new VisitorCtrlBar(body);
    m_register = new VisitorRegisterWidget(body);
    m_log = new VisitorLogingQueryWidget(body);
    m_bottom = new BottomWidget(body);
    m_stack = new QStackedWidget(body);
    m_stack->setContentsMargins(5, 0, 5, 0);
    m_stack->addWidget(m_register);
    m_stack->addWidget(m_log);
    auto* layout = new QVBoxLayout(body);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
    layout->addWidget(m_stack);
    layout->addWidget(m_bottom);
    setBody(body);
    initConnections();
}

void VisitorSystemWidget::initConnections()
{
    connect(m_stack, &QStackedWidget::currentChanged, this, &VisitorSystemWidget::changeCurrentTimeSlot);
    connect(m_bar, &VisitorCtrlBar::showRecordInOutPageSignal, this, &VisitorSystemWidget::showRecordInOutPageSlot);
    connect(m_bar, &VisitorCtrlBar::showRegisterInOutPageSignal, this,
            &VisitorSystemWidget::showRegisterInOutPageSlot);
}

void VisitorSystemWidget::showRegisterInOutPageSlot() { m_stack->setCurrentIndex(0); }
void VisitorSystemWidget::showRecordInOutPageSlot() { m_stack->setCurrentIndex(1); }

void VisitorSystemWidget::changeCurrentTimeSlot(int index)
{
    if (index == 1)
        m_log->setStopTimeNow();
}

void VisitorSystemWidget::paintBackground(QPainter& painter)
{
    PersonPageBackground::paint(painter, this, isStandalone());
}

void VisitorSystemWidget::paintEvent(QPaintEvent* event)
{
    FacePageFrame::paintEvent(event);
    PersonPageBackground::paintTitleBand(this, isStandalone());
}
