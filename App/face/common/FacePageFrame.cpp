#include "FacePageFrame.h"

#include "Theme.h"
#include "picturebuttons/PushButton.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

FacePageFrame::FacePageFrame(const QString& icon, const QString& title, QWidget* parent) : DropShadowWidget(parent)
{
    setMinimumSize(352, 288);
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_icon = new QLabel(this);
    m_icon->setGeometry(5, 5, 30, 30);
    const QPixmap picture(icon);
    if (!picture.isNull())
        m_icon->setPixmap(picture.scaled(30, 30));
    m_title = new QLabel(title, this);
    m_title->setStyleSheet(QStringLiteral("QLabel{color:white;}"));
    m_title->setGeometry(50, 5, 110, 35);
    m_return = new PushButton(this);
    m_return->setPicName(QStringLiteral(":/sysButton/returntowidget"));
    m_return->setToolTip(tr("Return"));
    m_max = new PushButton(this);
    m_max->setPicName(QStringLiteral(":/sysButton/max"));
    m_max->setToolTip(tr("Max"));
    m_close = new PushButton(this);
    m_close->setPicName(QStringLiteral(":/sysButton/close"));
    m_close->setToolTip(tr("Close"));
    for (QWidget* w : {static_cast<QWidget*>(m_icon), static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_return),
                       static_cast<QWidget*>(m_max), static_cast<QWidget*>(m_close)})
        w->hide();
    connect(m_max, &QPushButton::clicked, this, &FacePageFrame::minAndMaxClicked);
    connect(m_close, &QPushButton::clicked, this, &FacePageFrame::closeClicked);
    connect(m_return, &QPushButton::clicked, this, &FacePageFrame::returnToParentSlot);
    connect(Theme::instance(), &Theme::changedToDefaultSkin, this, &FacePageFrame::onSlotChangedSkin);
    placeTitleButtons();
}

void FacePageFrame::setBody(QWidget* body)
{
    m_layout->addWidget(body);
}

void FacePageFrame::setStandalone(bool standalone)
{
    m_standalone = standalone;
    placeTitleButtons();
    update();
}

void FacePageFrame::placeTitleButtons()
{
    if (!m_standalone) {
        m_layout->setContentsMargins(5, 5, 5, 5);
    } else {
        m_layout->setContentsMargins(5, 45, 5, 5);
        const int x = width() - m_close->width();
        m_close->move(x, 0);
        m_max->move(x - m_max->width(), 0);
        m_return->move(x - m_max->width() - m_return->width(), 0);
    }
    for (QWidget* w : {static_cast<QWidget*>(m_icon), static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_return),
                       static_cast<QWidget*>(m_max), static_cast<QWidget*>(m_close)})
        w->setVisible(m_standalone);
}

void FacePageFrame::minAndMaxClicked()
{
    const bool defaultSkin = Theme::instance()->isDefaultSkin();
    if (!m_maximised) {
        m_max->setPicName(defaultSkin ? QStringLiteral(":/sysButton/restore") : QStringLiteral(":/skin_sysButton/restore"));
        m_max->setToolTip(tr("Restore"));
        showFullScreen();
        m_maximised = true;
    } else {
        m_max->setPicName(defaultSkin ? QStringLiteral(":/sysButton/max") : QStringLiteral(":/skin_sysButton/max"));
        m_max->setToolTip(tr("Max"));
        showNormal();
        m_maximised = false;
    }
}

void FacePageFrame::leaveMaximised()
{
    m_maximised = false;
    m_max->setPicName(QStringLiteral(":/sysButton/max"));
    m_max->setToolTip(tr("Max"));
}

void FacePageFrame::closeClicked()
{
    leaveMaximised();
    emit closeWindow();
}

void FacePageFrame::returnToParentSlot()
{
    leaveMaximised();
    emit returnToWidget();
}

void FacePageFrame::onSlotChangedSkin(bool bDefault)
{
    m_return->setPicName(bDefault ? QStringLiteral(":/sysButton/returntowidget") : QStringLiteral(":/skin_sysButton/dragreturn"));
    m_max->setPicName(bDefault ? QStringLiteral(":/sysButton/max") : QStringLiteral(":/skin_sysButton/max"));
}

void FacePageFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBackground(painter);
    if (!m_standalone)
        return;
    Theme* theme = Theme::instance();
    if (theme->isDefaultSkin()) {
        painter.setPen(QPen(theme->titleColor(), 1, Qt::SolidLine));
        painter.setBrush(QBrush(theme->titleColor(), Qt::SolidPattern));
        painter.drawRect(0, 0, width(), 40);
    } else {
        const QPixmap skin = theme->skinPixmap(false);
        if (!skin.isNull())
            painter.drawPixmap(rect(), skin);
    }
}

void FacePageFrame::resizeEvent(QResizeEvent* event)
{
    DropShadowWidget::resizeEvent(event);
    placeTitleButtons();
}

void FacePageFrame::mouseMoveEvent(QMouseEvent* event)
{
    if (m_standalone && !m_maximised)
        DropShadowWidget::mouseMoveEvent(event);
}
