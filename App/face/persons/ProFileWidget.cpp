#include "ProFileWidget.h"

#include "BlackGuestWindow.h"
#include "FacePhotoStore.h"
#include "FeatureRequests.h"
#include "GuestInfoWindow.h"
#include "PageTitleBar.h"
#include "Theme.h"
#include "picturebuttons/PushButton.h"
#include "tabwidget/ZTabTitle.h"

#include <QDir>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

ProFileWidget::ProFileWidget(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(352, 288);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    // The person photos live beside the program.
    QDir().mkpath(FacePhotoStore::folder());
    m_titleBar = new PageTitleBar(this, QStringLiteral(":/toolWidget/yuan_profile"), tr("Profile"));
    m_requests = new FeatureRequests(this);
    m_black = new BlackGuestWindow(m_requests, this);
    m_guest = new GuestInfoWindow(m_requests, this);
    m_views = new QStackedWidget(this);
    m_views->addWidget(m_guest);
    m_views->addWidget(m_black);
    m_views->setCurrentIndex(0);
    m_tabs = new ZTabTitle(this);
    m_tabs->setTabCount(2);
    m_tabs->setTabText(0, tr("Guest"));
    m_tabs->setTabText(1, tr("Black"));
    connect(m_tabs, &ZTabTitle::signalCurrentTabChange, m_views, &QStackedWidget::setCurrentIndex);
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(5, 5, 5, 5);
    m_layout->addWidget(m_tabs);
    m_layout->addWidget(m_views);
    connect(m_titleBar->maxButton(), &QPushButton::clicked, this, &ProFileWidget::minAndMaxClicked);
    connect(m_titleBar->closeButton(), &QPushButton::clicked, this, &ProFileWidget::closeClicked);
    connect(m_titleBar->returnButton(), &QPushButton::clicked, this, &ProFileWidget::returnToParentSlot);
    connect(Theme::instance(), &Theme::changedToDefaultSkin, this, &ProFileWidget::onSlotChangedSkin);
}

bool ProFileWidget::isMaximised() const
{
    return m_titleBar->isMaximised();
}

void ProFileWidget::setStandalone(bool standalone)
{
    m_standalone = standalone;
    m_layout->setContentsMargins(5, standalone ? 45 : 5, 5, 5);
    m_titleBar->place(standalone, true);
    update();
}

void ProFileWidget::minAndMaxClicked()
{
    m_titleBar->toggleMaximised();
}

void ProFileWidget::closeClicked()
{
    m_titleBar->resetMaximised();
    emit closeWindow();
}

void ProFileWidget::returnToParentSlot()
{
    m_titleBar->resetMaximised();
    emit returnToWidget();
}

void ProFileWidget::onSlotChangedSkin(bool defaultSkin)
{
    m_titleBar->applySkin(defaultSkin);
}

void ProFileWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PageTitleBar::paintFrame(painter, this, m_standalone);
}

void ProFileWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    setStandalone(m_standalone);
}
