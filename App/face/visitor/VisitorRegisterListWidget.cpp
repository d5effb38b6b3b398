#include "VisitorRegisterListWidget.h"

#include "RegisterIcon.h"

#include <QScrollArea>
#include <QScrollBar>

VisitorRegisterListWidget::VisitorRegisterListWidget(QWidget* parent) : QWidget(parent)
{
    setFixedWidth(232);
    setAutoFillBackground(true);
    m_scroll = new QScrollArea(this);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea{ border:1px solid #dce4eb; }"));
    m_scroll->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{width:10px;background:transparent;}"
        "QScrollBar::handle:vertical{background:rgba(0,0,0,60);border-radius:4px;min-height:20px;}"
        "QScrollBar::sub-line:vertical{image:url(:/common/up);height:10px;subcontrol-position:top;}"
        "QScrollBar::sub-line:vertical:hover{image:url(:/common/up_hover);}"
        "QScrollBar::add-line:vertical{image:url(:/common/down);height:10px;subcontrol-position:bottom;}"
        "QScrollBar::add-line:vertical:hover{image:url(:/common/down_hover);}"));
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("widget"));
    m_content->setMinimumHeight(800);
    m_content->setStyleSheet(QStringLiteral("QWidget#widget{color:red;background:url();font-size:13px}"));
    m_scroll->setWidget(m_content);
}

void VisitorRegisterListWidget::addCaptureFile(const QString& time, const QString& path)
{
    addEntry(new RegisterIcon(time, path, m_content));
}

void VisitorRegisterListWidget::addCaptureData(const QString& time, const char* data, int size)
{
    QPixmap picture;
    if (data && size > 0)
        picture.loadFromData(reinterpret_cast<const uchar*>(data), static_cast<uint>(size), "jpg");
    auto* icon = new RegisterIcon(QString(), QString(), m_content);
    icon->setPicture(picture);
    icon->setTime(time);
    addEntry(icon);
}

void VisitorRegisterListWidget::addEntry(RegisterIcon* icon)
{
    icon->show();
    m_entries.prepend(icon);
    while (m_entries.size() > kMaxEntries)
        delete m_entries.takeLast();
    m_content->resize(width(), 190 * m_entries.size() + 10);
    relayoutIcons();
}

void VisitorRegisterListWidget::relayoutIcons()
{
    for (int i = 0; i < m_entries.size(); ++i)
        m_entries.at(i)->move(6, 5 + 190 * i);
}

void VisitorRegisterListWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_content->resize(width(), 210 * m_entries.size());
    m_scroll->resize(size());
}
