#include "VisitorSystemWidget.h"

#include "PageTitleBar.h"
#include "Theme.h"
#include "VisitorCtrlBar.h"
#include "VisitorLogingQueryWidget.h"
#include "VisitorRegisterWidget.h"
#include "bars/BottomWidget.h"
#include "picturebuttons/PushButton.h"

#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

VisitorSystemWidget::VisitorSystemWidget(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(352, 288);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    m_titleBar = new PageTitleBar(this, QStringLiteral(":/toolWidget/yuan_visitor"), tr("Visitor"));
    m_bar = new VisitorCtrlBar(this);
    m_register = new VisitorRegisterWidget(this);
    m_log = new VisitorLogingQueryWidget(this);
    m_bottom = new BottomWidget(this);
    m_stack = new QStackedWidget(this);
    m_stack->setContentsMargins(5, 0, 5, 0);
    m_stack->addWidget(m_register);
    m_stack->addWidget(m_log);
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(5, 5, 5, 5);
    m_layout->addWidget(m_bar);
    m_layout->addWidget(m_stack);
    m_layout->addWidget(m_bottom);
    initConnections();
}

void VisitorSystemWidget::initConnections()
{
    connect(m_stack, &QStackedWidget::currentChanged, this, &VisitorSystemWidget::changeCurrentTimeSlot);
    connect(m_titleBar->maxButton(), &QPushButton::clicked, this, &VisitorSystemWidget::minAndMaxClicked);
    connect(m_titleBar->closeButton(), &QPushButton::clicked, this, &VisitorSystemWidget::closeClicked);
    connect(m_titleBar->returnButton(), &QPushButton::clicked, this, &VisitorSystemWidget::returnToParentSlot);
    connect(m_bar, &VisitorCtrlBar::showRecordInOutPageSignal, this, &VisitorSystemWidget::showRecordInOutPageSlot);
    connect(m_bar, &VisitorCtrlBar::showRegisterInOutPageSignal, this,
            &VisitorSystemWidget::showRegisterInOutPageSlot);
    connect(Theme::instance(), &Theme::changedToDefaultSkin, this, &VisitorSystemWidget::onSlotChangedSkin);
}

bool VisitorSystemWidget::isMaximised() const
{
    return m_titleBar->isMaximised();
}

void VisitorSystemWidget::showRegisterInOutPageSlot() { m_stack->setCurrentIndex(0); }
void VisitorSystemWidget::showRecordInOutPageSlot() { m_stack->setCurrentIndex(1); }

void VisitorSystemWidget::changeCurrentTimeSlot(int index)
{
    if (index == 1)
        m_log->setStopTimeNow();
}

void VisitorSystemWidget::onSlotChangedSkin(bool defaultSkin) { m_titleBar->applySkin(defaultSkin); }
void VisitorSystemWidget::minAndMaxClicked() { m_titleBar->toggleMaximised(); }

void VisitorSystemWidget::closeClicked()
{
    m_titleBar->resetMaximised();
    emit closeWindow();
}

void VisitorSystemWidget::returnToParentSlot()
{
    m_titleBar->resetMaximised();
    emit returnToWidget();
}

void VisitorSystemWidget::placeTitleBar(bool withIconAndTitle)
{
    m_layout->setContentsMargins(5, m_standalone ? 45 : 5, 5, 5);
    m_titleBar->place(m_standalone, withIconAndTitle);
}

void VisitorSystemWidget::enterStandalone()
{
    m_standalone = true;
    placeTitleBar(false);
    update();
}

void VisitorSystemWidget::leaveStandalone()
{
    m_standalone = false;
    placeTitleBar(false);
    update();
}

void VisitorSystemWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeTitleBar(true);
}

void VisitorSystemWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PageTitleBar::paintFrame(painter, this, m_standalone);
}
