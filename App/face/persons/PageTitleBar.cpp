#include "PageTitleBar.h"

#include "Theme.h"
#include "picturebuttons/PushButton.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

PageTitleBar::PageTitleBar(QWidget* page, const QString& iconPicture, const QString& title)
    : QObject(page), m_page(page)
{
    m_icon = new QLabel(page);
    m_icon->setGeometry(5, 5, 30, 30);
    m_icon->setPixmap(QPixmap(iconPicture).scaled(30, 30));
    m_title = new QLabel(title, page);
    m_title->setStyleSheet(QStringLiteral("QLabel{color:white;}"));
    m_title->setFixedSize(110, 35);
    m_title->move(50, 5);
    m_return = new PushButton(page);
    m_return->setToolTip(tr("Return"));
    m_max = new PushButton(page);
    m_max->setToolTip(tr("Max"));
    m_close = new PushButton(page);
    m_close->setToolTip(tr("Close"));
    m_close->setPicName(QStringLiteral(":/sysButton/close"));
    applySkin(Theme::instance()->isDefaultSkin());
    place(false, true);
    page->installEventFilter(this);
}

bool PageTitleBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_page)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton && !m_maximised) {
            m_dragWindow = m_page->pos();
            m_dragCursor = e->globalPos();
            m_dragging = true;
        }
        break;
    }
    case QEvent::MouseMove:
        if (m_dragging && !m_maximised && m_standalone)
            m_page->move(m_dragWindow + static_cast<QMouseEvent*>(event)->globalPos() - m_dragCursor);
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_dragging = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void PageTitleBar::place(bool standalone, bool withIconAndTitle)
{
    m_standalone = standalone;
    if (standalone) {
        const int w = m_page->width();
        m_close->move(w - m_close->width(), 0);
        m_max->move(w - m_close->width() - m_max->width(), 0);
        m_return->move(w - m_close->width() - m_max->width() - m_return->width(), 0);
    }
    for (QWidget* button : {static_cast<QWidget*>(m_close), static_cast<QWidget*>(m_max), static_cast<QWidget*>(m_return)}) {
        button->setVisible(standalone);
        if (standalone)
            button->raise();
    }
    if (withIconAndTitle) {
        m_icon->setVisible(standalone);
        m_title->setVisible(standalone);
    }
}

void PageTitleBar::toggleMaximised()
{
    const bool defaultSkin = Theme::instance()->isDefaultSkin();
    if (!m_maximised) {
        m_max->setPicName(defaultSkin ? QStringLiteral(":/sysButton/restore") : QStringLiteral(":/skin_sysButton/restore"));
        m_max->setToolTip(tr("Restore"));
        m_page->showFullScreen();
        m_maximised = true;
    } else {
        m_max->setPicName(defaultSkin ? QStringLiteral(":/sysButton/max") : QStringLiteral(":/skin_sysButton/max"));
        m_max->setToolTip(tr("Max"));
        m_page->showNormal();
        m_maximised = false;
    }
}

void PageTitleBar::resetMaximised()
{
    m_maximised = false;
    m_max->setPicName(QStringLiteral(":/sysButton/max"));
    m_max->setToolTip(tr("Max"));
}

void PageTitleBar::applySkin(bool defaultSkin)
{
    m_return->setPicName(defaultSkin ? QStringLiteral(":/sysButton/returntowidget")
                                     : QStringLiteral(":/skin_sysButton/dragreturn"));
    m_max->setPicName(defaultSkin ? QStringLiteral(":/sysButton/max") : QStringLiteral(":/skin_sysButton/max"));
}

void PageTitleBar::paintFrame(QPainter& painter, QWidget* page, bool standalone)
{
    const int w = page->width();
    const int h = page->height();
    painter.fillRect(0, 0, w, h, QColor(QStringLiteral("#dde0e0")));
    painter.fillRect(5, 5, w - 10, h - 10, Qt::white);
    if (!standalone)
        return;
    if (Theme::instance()->isDefaultSkin()) {
        painter.fillRect(0, 0, w, 40, QColor(7, 130, 237));
        painter.fillRect(0, 40, w, 5, QColor(QStringLiteral("#dde0e0")));
    } else {
        const QPixmap skin = Theme::instance()->skinPixmap(false);
        if (!skin.isNull())
            painter.drawPixmap(page->rect(), skin);
    }
}
