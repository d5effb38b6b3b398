#include "GateGuardWidget.h"

#include "GateGuardQuery.h"
#include "GateGuardRealtime.h"
#include "Theme.h"
#include "picturebuttons/PushButton.h"
#include "tabwidget/TabWidget.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

GateGuardWidget::GateGuardWidget(QWidget* parent)
    : DropShadowWidget(parent)
{
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    m_icon = new QLabel(this);
    m_icon->setGeometry(5, 5, 30, 30);
    m_icon->setPixmap(QPixmap(QStringLiteral(":/toolWidget/yuan_gateguard"))
                          .scaled(30, 30, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_title = new QLabel(tr("Gate Guard"), this);
    m_title->setGeometry(50, 5, 150, 35);
    m_title->setStyleSheet(QStringLiteral("QLabel{color:white;}"));

    m_close = new PushButton(this);
    m_close->setPicName(QStringLiteral(":/sysButton/close"));
    m_close->setToolTip(tr("Close"));
    m_max = new PushButton(this);
    m_max->setToolTip(tr("Max"));
    m_return = new PushButton(this);
    m_return->setToolTip(tr("Return"));
    changedSkinSlot(Theme::instance()->isDefaultSkin());

    m_tabs = new TabWidget(this);
    m_realtime = new GateGuardRealtime(this);
    m_query = new GateGuardQuery(this);
    m_tabs->addTabSized(m_realtime, tr("GateGuard Realtime"), QSize(120, 30));
    m_tabs->addTabSized(m_query, tr("GateGuard Query"), QSize(120, 30));
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_tabs);
    placeTitleButtons();

    connect(m_close, &QPushButton::clicked, this, &GateGuardWidget::closeClicked);
    connect(m_max, &QPushButton::clicked, this, &GateGuardWidget::minAndMaxClicked);
    connect(m_return, &QPushButton::clicked, this, &GateGuardWidget::returnToParentSlot);
    connect(Theme::instance(), &Theme::changedToDefaultSkin, this, &GateGuardWidget::changedSkinSlot);
}

void GateGuardWidget::setStandalone(bool standalone)
{
    m_bStandalone = standalone;
    placeTitleButtons();
    update();
}

void GateGuardWidget::placeTitleButtons()
{
    if (!m_bStandalone) {
        m_layout->setContentsMargins(5, 5, 5, 5);
        for (QWidget* w : {static_cast<QWidget*>(m_return), static_cast<QWidget*>(m_max),
                           static_cast<QWidget*>(m_close), static_cast<QWidget*>(m_icon),
                           static_cast<QWidget*>(m_title)})
            w->hide();
        return;
    }
    m_layout->setContentsMargins(5, 45, 5, 5);
    const int w = width();
    m_return->move(w - m_close->width() - m_max->width() - m_return->width(), 0);
    m_max->move(w - m_close->width() - m_max->width(), 0);
    m_close->move(w - m_close->width(), 0);
    for (QWidget* widget : {static_cast<QWidget*>(m_return), static_cast<QWidget*>(m_max),
                            static_cast<QWidget*>(m_close), static_cast<QWidget*>(m_icon),
                            static_cast<QWidget*>(m_title)})
        widget->show();
}

void GateGuardWidget::resetMaximise()
{
    m_bMaximized = false;
    m_max->setPicName(QStringLiteral(":/sysButton/max"));
    m_max->setToolTip(tr("Max"));
}

void GateGuardWidget::closeClicked()
{
    resetMaximise();
    emit closeWindow();
}

void GateGuardWidget::returnToParentSlot()
{
    resetMaximise();
    emit returnToWidget();
}

void GateGuardWidget::minAndMaxClicked()
{
    const bool defaultSkin = Theme::instance()->isDefaultSkin();
    if (m_bMaximized) {
        m_max->setPicName(defaultSkin ? QStringLiteral(":/sysButton/max") : QStringLiteral(":/skin_sysButton/max"));
        m_max->setToolTip(tr("Max"));
        showNormal();
        m_bMaximized = false;
    } else {
        m_max->setPicName(defaultSkin ? QStringLiteral(":/sysButton/restore")
                                      : QStringLiteral(":/skin_sysButton/restore"));
        m_max->setToolTip(tr("Restore"));
        showFullScreen();
        m_bMaximized = true;
    }
    m_max->resetState();
}

void GateGuardWidget::changedSkinSlot(bool isDefault)
{
    m_return->setPicName(isDefault ? QStringLiteral(":/sysButton/returntowidget")
                                   : QStringLiteral(":/skin_sysButton/dragreturn"));
    m_max->setPicName(isDefault ? QStringLiteral(":/sysButton/max") : QStringLiteral(":/skin_sysButton/max"));
}

void GateGuardWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bStandalone && !m_bMaximized)
        DropShadowWidget::mouseMoveEvent(event);
}

void GateGuardWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xdd, 0xe0, 0xe0));
    painter.fillRect(rect().adjusted(5, 5, -5, -5), Qt::white);
    if (!m_bStandalone)
        return;
    Theme* theme = Theme::instance();
    if (theme->isDefaultSkin()) {
        painter.setPen(QPen(theme->titleColor(), 1));
        painter.setBrush(theme->titleColor());
        painter.drawRect(0, 0, width(), 40);
        painter.fillRect(0, 40, width(), 5, QColor(0xdd, 0xe0, 0xe0));
    } else {
        const QPixmap skin = theme->skinPixmap(false);
        if (!skin.isNull())
            painter.drawPixmap(0, 0, skin);
    }
}

void GateGuardWidget::resizeEvent(QResizeEvent* event)
{
    DropShadowWidget::resizeEvent(event);
    placeTitleButtons();
}
