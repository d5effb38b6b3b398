#include "ResourceManege.h"

#include "DeviceManage.h"
#include "Encoder.h"
#include "Theme.h"
#include "common/ResourcePrompt.h"
#include "groups/GroupManage.h"
#include "picturebuttons/PushButton.h"
#include "tabwidget/TabWidget.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

ResourceManege::ResourceManege(QWidget* parent) : DropShadowWidget(parent)
{
    resource::ensurePictures();
    setMinimumSize(352, 288);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    m_icon = new QLabel(this);
    m_icon->setPixmap(QPixmap(QStringLiteral(":/toolWidget/yuan-source")).scaled(30, 30));
    m_icon->setGeometry(5, 5, 30, 30);
    m_title = new QLabel(tr("Resource Management"), this);
    m_title->setStyleSheet(QStringLiteral("QLabel{color:white;}"));
    m_title->setGeometry(50, 5, 150, 35);
    m_closeButton = new PushButton(this);
    m_closeButton->setPicName(QStringLiteral(":/sysButton/close"));
    m_closeButton->setToolTip(tr("Close"));
    m_maxButton = new PushButton(this);
    m_maxButton->setToolTip(tr("Max"));
    m_returnButton = new PushButton(this);
    m_returnButton->setToolTip(tr("Return"));
    onSlotChangedSkin(Theme::instance()->isDefaultSkin());
    m_tabs = new TabWidget(this);
    m_deviceManage = new DeviceManage(this);
    m_groupManage = new GroupManage(this);
    m_tabs->addTab(m_deviceManage, tr("Device Manage"));
    m_tabs->addTab(m_groupManage, tr("Group Manage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(5, 5, 5, 5);
    column->addWidget(m_tabs);
    layOutTitleBar();

    connect(m_closeButton, &QPushButton::clicked, this, &ResourceManege::closeClicked);
    connect(m_maxButton, &QPushButton::clicked, this, &ResourceManege::maxClicked);
    connect(m_returnButton, &QPushButton::clicked, this, &ResourceManege::returnToParentSlot);
    connect(Theme::instance(), &Theme::changedToDefaultSkin, this, &ResourceManege::onSlotChangedSkin);
    connect(m_deviceManage, &DeviceManage::signalRegisterEnableDevice, this, &ResourceManege::showBasicSetupDlg);
}

HasManageDeviceWidget* ResourceManege::deviceView() const
{
    return m_deviceManage->encoder()->view();
}

void ResourceManege::layOutTitleBar()
{
    if (m_detached) {
        layout()->setContentsMargins(0, 39, 0, 0);
        m_closeButton->move(width() - m_closeButton->width(), 0);
        m_maxButton->move(m_closeButton->x() - m_maxButton->width(), 0);
        m_returnButton->move(m_maxButton->x() - m_returnButton->width(), 0);
    } else {
        layout()->setContentsMargins(5, 5, 5, 5);
    }
    for (QWidget* w : {static_cast<QWidget*>(m_closeButton), static_cast<QWidget*>(m_maxButton),
                       static_cast<QWidget*>(m_returnButton), static_cast<QWidget*>(m_icon),
                       static_cast<QWidget*>(m_title)}) {
        w->setVisible(m_detached);
        if (m_detached)
            w->raise();
    }
}

void ResourceManege::resizeEvent(QResizeEvent* event)
{
    DropShadowWidget::resizeEvent(event);
    layOutTitleBar();
}

void ResourceManege::showMaxState()
{
    m_detached = true;
    layOutTitleBar();
}

void ResourceManege::showNormalState()
{
    m_detached = false;
    layOutTitleBar();
}

void ResourceManege::refreshPages()
{
    m_groupManage->resetView();
}

void ResourceManege::resetMaxButton()
{
    m_fullScreen = false;
    m_maxButton->setPicName(QStringLiteral(":/sysButton/max"));
    m_maxButton->setToolTip(tr("Max"));
}

void ResourceManege::maxClicked()
{
    const bool defaultSkin = Theme::instance()->isDefaultSkin();
    if (m_fullScreen) {
        m_maxButton->setPicName(defaultSkin ? QStringLiteral(":/sysButton/max") : QStringLiteral(":/skin_sysButton/max"));
        m_maxButton->setToolTip(tr("Max"));
        showNormal();
        m_fullScreen = false;
    } else {
        m_maxButton->setPicName(defaultSkin ? QStringLiteral(":/sysButton/restore")
                                            : QStringLiteral(":/skin_sysButton/restore"));
        m_maxButton->setToolTip(tr("Restore"));
        showFullScreen();
        m_fullScreen = true;
    }
    m_maxButton->resetState();
}

void ResourceManege::closeClicked()
{
    if (m_fullScreen)
        showNormal();
    resetMaxButton();
    emit closeWindow();
}

void ResourceManege::returnToParentSlot()
{
    if (m_fullScreen)
        showNormal();
    resetMaxButton();
    emit returnToWidget();
}

void ResourceManege::onSlotChangedSkin(bool isDefault)
{
    m_returnButton->setPicName(isDefault ? QStringLiteral(":/sysButton/returntowidget")
                                         : QStringLiteral(":/skin_sysButton/dragreturn"));
    m_maxButton->setPicName(isDefault ? (m_fullScreen ? QStringLiteral(":/sysButton/restore") : QStringLiteral(":/sysButton/max"))
                                      : (m_fullScreen ? QStringLiteral(":/skin_sysButton/restore")
                                                      : QStringLiteral(":/skin_sysButton/max")));
    for (PushButton* b : {m_closeButton, m_maxButton, m_returnButton})
        b->setFixedSize(30, 30);
    update();
}

void ResourceManege::showBasicSetupDlg()
{
    emit signalRegisterEnableResource();
}

void ResourceManege::paintEvent(QPaintEvent*)
{
    Theme* theme = Theme::instance();
    QPainter painter(this);
    painter.fillRect(rect(), theme->backColor());
    if (!m_detached)
        return;
    if (theme->isDefaultSkin()) {
        painter.setPen(theme->titleColor());
        painter.setBrush(theme->titleColor());
        painter.drawRect(0, 0, width(), 40);
    } else {
        const QPixmap skin = theme->skinPixmap(false);
        if (!skin.isNull())
            painter.drawPixmap(rect(), skin);
    }
}

void ResourceManege::mouseMoveEvent(QMouseEvent* event)
{
    if (m_detached && !m_fullScreen)
        DropShadowWidget::mouseMoveEvent(event);
}
