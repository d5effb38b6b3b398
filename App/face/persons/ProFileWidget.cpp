#include "ProFileWidget.h"

#include "BlackGuestWindow.h"
#include "FacePhotoStore.h"
#include "FeatureRequests.h"
#include "GuestInfoWindow.h"
#include "PersonPageBackground.h"
#include "tabwidget/ZTabTitle.h"

#include <QDir>
#include <QStackedWidget>
#include <QVBoxLayout>

ProFileWidget::ProFileWidget(QWidget* parent)
    : FacePageFrame(QStringLiteral(":/toolWidget/yuan_profile"), tr("Profile"), parent)
{
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    // The person photos live beside the program.
    QDir().mkpath(FacePhotoStore::folder());
    m_requests = new FeatureRequests(this);
    auto* body = new QWidget(this);
    m_black = new BlackGuestWindow(m_requests, body);
    m_guest = new GuestInfoWindow(m_requests, body);
    m_views = new QStackedWidget(body);
    m_views->addWidget(m_guest);
    m_views->addWidget(m_black);
    m_views->setCurrentIndex(0);
    m_tabs = new ZTabTitle(body);
    m_tabs->setTabCount(2);
    m_tabs->setTabText(0, tr("Guest"));
    m_tabs->setTabText(1, tr("Black"));
    connect(m_tabs, &ZTabTitle::signalCurrentTabChange, m_views, &QStackedWidget::setCurrentIndex);
    auto* layout = new QVBoxLayout(body);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    layout->addWidget(m_views);
    setBody(body);
}

void ProFileWidget::paintBackground(QPainter& painter)
{
    PersonPageBackground::paint(painter, this, isStandalone());
}

void ProFileWidget::paintEvent(QPaintEvent* event)
{
    FacePageFrame::paintEvent(event);
    PersonPageBackground::paintTitleBand(this, isStandalone());
}
