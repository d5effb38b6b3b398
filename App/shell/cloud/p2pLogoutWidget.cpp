#include "p2pLogoutWidget.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "Theme.h"
#include "picturebuttons/ZPressButton.h"

#include <QDebug>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>

p2pLogoutWidget::p2pLogoutWidget(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(Qt::Popup);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    Theme* theme = Theme::instance();
    const QColor back = theme->backColor();
    setStyleSheet(QStringLiteral("background-color:rgb(%1,%2,%3); color:#ffffff;}")
                      .arg(back.red())
                      .arg(back.green())
                      .arg(back.blue()));

    m_label = new QLabel(this);
    m_label->setStyleSheet(QStringLiteral("color:#ffffff; font: 12px;"));
    m_logoutButton = new ZPressButton(tr("Logout"), this);
    m_refreshButton = new ZPressButton(tr("Refresh"), this);
    for (ZPressButton* b : {m_logoutButton, m_refreshButton}) {
        b->setFixedSize(70, 22);
        b->setButtonColors(theme->selectedColor(), theme->selectedColor(), QColor(Qt::white));
    }
    m_layout = new QGridLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 5);
    m_layout->addWidget(m_label, 0, 0);
    m_layout->addWidget(m_logoutButton, 0, 1);
    m_layout->addWidget(m_refreshButton, 1, 1);

    connect(m_logoutButton, &QPushButton::clicked, this, &p2pLogoutWidget::onSlotLogout);
    connect(m_refreshButton, &QPushButton::clicked, this, &p2pLogoutWidget::onSlotRefresh);
}

p2pLogoutWidget::~p2pLogoutWidget()
{
    qDebug() << "~p2pLogoutWidget";
}

void p2pLogoutWidget::setUserInfo(const QString& account, long handle)
{
    m_account = account;
    m_handle = handle;
    m_label->setText(tr("User Name:") + QStringLiteral("\n") + account.left(kShownChars) + tr("..."));
}

void p2pLogoutWidget::onSlotLogout()
{
    if (m_handle > 0) {
        CCommon::GetInstance()->LogoutSaas(static_cast<int>(m_handle));
        CDevManager::GetInstance()->RemoveCloudDevices(m_account, false);
        emit signalLogoutFY(0);
    }
    hide();
}

void p2pLogoutWidget::onSlotRefresh()
{
    emit signalSearchFYDevice();
    hide();
}

bool p2pLogoutWidget::event(QEvent* event)
{
    qDebug() << "p2pLogoutWidget event" << event->type();
    if (event->type() == QEvent::HideToParent)
        emit signalHide();
    return QWidget::event(event);
}

void p2pLogoutWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor back = Theme::instance()->backColor();
    painter.setPen(back);
    painter.setBrush(back);
    painter.drawRect(rect());
}
