#include "PreviewEventWidget.h"

#include "LayoutLabel.h"
#include "EventPlanManage.h"
#include "Theme.h"
#include "buttons/ZPicButton.h"
#include "common/EventTexts.h"
#include "EventCenterModule/EmailWidget.h"
#include "resources/EventResources.h"
#include "AlarmEmail.h"
#include "common/MailSettings.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

PreviewEventWidget::PreviewEventWidget(QWidget* parent) : QWidget(parent)
{
    initEventResources();
    setMinimumSize(240, 198);
    m_picture = new LayoutLabel(this);
    m_picture->setMinimumSize(220, 110);
    m_icon = new QLabel(this);
    m_iconPath = QStringLiteral(":/event/event-green-small");
    m_icon->setPixmap(QPixmap(m_iconPath));
    m_type = new QLabel(this);
    m_type->setStyleSheet(QStringLiteral("QLabel{ color:#ffffff; font-size:16px; }"));
    m_markFlag = new QLabel(this);
    m_markFlag->setFixedSize(16, 18);
    m_markFlag->setStyleSheet(QStringLiteral("QLabel{ background-image:url(:/common/gflag); }"));
    m_markFlag->hide();

    m_update = new QPushButton(tr("Update"), this);
    m_handle = new QPushButton(tr("Handle"), this);
    m_mark = new QPushButton(tr("Mark"), this);
    m_update->setFlat(true);
    // Transparent over the card like Update (a native button face would be drawn black).
    m_handle->setFlat(true);
    m_mark->setFlat(true);
    m_more = new ZPicButton(this);
    // The text first: a picture button without text takes the size of its picture.
    m_more->setText(tr("More"));
    m_more->setTextLabelVisible(true, QStringLiteral("QLabel{color:#ffffff;font-size:12px;background-color:transparent;}"));
    m_more->setPicName(QStringLiteral(":/common/emailDown"));
    m_more->setTextPosition(1, 1, 130);
    m_more->setFixedSize(100, 25);
    for (QPushButton* b : {m_update, m_handle, m_mark, static_cast<QPushButton*>(m_more)})
        b->setCursor(Qt::PointingHandCursor);

    m_menu = new QMenu(this);
    m_ignoreAction = m_menu->addAction(tr("Ignore"));
    m_emailAction = m_menu->addAction(tr("Email"));
    const QColor content = Theme::instance()->contentColor();
    const QColor selected = Theme::instance()->selectedColor();
    m_menu->setStyleSheet(QStringLiteral("QMenu{ color:#ffffff;background-color:rgb(%1,%2,%3); }QMenu::item{ color:#ffffff; }"
                                         "QMenu::item:selected{ background-color:rgb(%4,%5,%6); }")
                              .arg(content.red()).arg(content.green()).arg(content.blue())
                              .arg(selected.red()).arg(selected.green()).arg(selected.blue()));

    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    top->setContentsMargins(5, 0, 5, 0);
    top->addWidget(m_icon);
    top->addWidget(m_type);
    top->addStretch();
    top->addWidget(m_markFlag);
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(5);
    bottom->setContentsMargins(2, 0, 2, 5);
    for (QWidget* w : {static_cast<QWidget*>(m_update), static_cast<QWidget*>(m_handle),
                       static_cast<QWidget*>(m_mark), static_cast<QWidget*>(m_more)})
        bottom->addWidget(w, 0, Qt::AlignVCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_picture, 4);
    layout->addStretch();
    layout->addLayout(top);
    layout->addLayout(bottom);

    const QColor bg = Theme::instance()->labelBgColor();
    setStyleSheet(QStringLiteral("QWidget{ color:#ffffff; background-color:rgb(%1,%2,%3); }QPushButton{ background-color:transparent; }"
                                 "QPushButton:hover{ color:#ffffff; }QPushButton:pressed{ color:#ffffff; }")
                      .arg(bg.red()).arg(bg.green()).arg(bg.blue()));

    connect(m_update, &QPushButton::clicked, this, &PreviewEventWidget::onClickedButtonFunction);
    connect(m_handle, &QPushButton::clicked, this, &PreviewEventWidget::onClickedButtonFunction);
    connect(m_mark, &QPushButton::clicked, this, &PreviewEventWidget::onClickedButtonFunction);
    connect(m_more, &QPushButton::clicked, this, &PreviewEventWidget::onSlotShowMore);
    setEventInfo(EventDBInfo());
}

PreviewEventWidget::~PreviewEventWidget() = default;

void PreviewEventWidget::setEventInfo(const EventDBInfo& record)
{
    m_record = record;
    EventPlanManage* plans = EventPlanManage::getInstance();
    if (m_record.id > 0 || m_record.alarmtype != 0) {
        m_iconPath = plans->getEventIcon(m_record.alarmtype, m_record.alarmlevel);
        m_icon->setPixmap(QPixmap(m_iconPath));
    }
    QString type;
    if (m_record.alarmtype < 50 && m_record.picture[0] != '\0') {
        type = plans->getEventTypeName(m_record.alarmtype) + tr("(New Protocol)");
    } else {
        type = plans->getEventTypeName(m_record.alarmtype);
        if (m_record.alarmsubtype != m_record.alarmtype && m_record.alarmsubtype >= 51)
            type += QStringLiteral(" - ") + plans->getEventTypeName(m_record.alarmsubtype);
    }
    m_type->setText(type);
    m_picture->setEventInfo(m_record);
    m_markFlag->setVisible(m_record.marked >= 1);
    // A card whose record was never stored has nothing to update, handle, mark or ignore.
    const bool stored = m_record.id > 0;
    m_update->setEnabled(stored);
    m_handle->setEnabled(stored);
    m_mark->setEnabled(stored);
    m_ignoreAction->setEnabled(stored);
    update();
}

void PreviewEventWidget::getEventInfo(EventDBInfo& out) const
{
    out = m_record;
}

void PreviewEventWidget::unselect()
{
    m_selected = false;
    update();
}

void PreviewEventWidget::setCardSize(const QSize& size)
{
    const int sw = size.width();
    const int sh = size.height();
    if (sw >= 1 && sh - 65 >= 1)
        m_picture->setFixedSize(sw, sh - 65);
    m_picture->update();
}

void PreviewEventWidget::onClickedButtonFunction()
{
    m_selected = true;
    emit clicked();
    QObject* s = sender();
    if (m_record.id <= 0)
        return;
    if (s == m_update)
        emit sigImproveEventLevel(m_record.id);
    else if (s == m_handle)
        emit sigGotoDealwithList(m_record.id);
    else if (s == m_mark)
        emit sigMarkEventFlag(m_record.id);
}

void PreviewEventWidget::onSlotShowMore()
{
    QAction* chosen = m_menu->exec(QCursor::pos());
    runMenuAction(chosen);
}

void PreviewEventWidget::runMenuAction(QAction* action)
{
    if (!action)
        return;
    if (action == m_ignoreAction) {
        if (m_record.id <= 0)
            return;
        emit sigIgnoreEventInfo(m_record.id);
        emit SetEmapItemDealAlarm(m_record.dev, m_record.chan);
    } else if (action == m_emailAction) {
        openEmail();
    }
}

void PreviewEventWidget::openEmail()
{
    // Without mail settings there is nothing to send the prepared mail with.
    if (!mailSettingsReady())
        return;
    if (!m_email)
        m_email = new EmailWidget(this);
    const QString typeName = EventPlanManage::getInstance()->getEventTypeName(m_record.alarmsubtype);
    const QString subject = alarmEmailSubject(typeName);
    const QString text = alarmEmailBody(EventTexts::mailChannelText(m_record), EventTexts::mailDeviceName(m_record.dev),
                                        typeName);
    m_email->clear();
    m_email->setPicturePath(QString::fromUtf8(m_record.picture));
    m_email->setContent(subject, text);
    m_email->show();
}

void PreviewEventWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    m_selected = true;
    update();
    emit clicked();
}

void PreviewEventWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor bg = Theme::instance()->labelBgColor();
    const QRectF box(0, 0, width() - 1, height() - 1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(bg);
    painter.drawRoundedRect(box, 8, 8);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(bg, 3));
    painter.drawRoundedRect(box, 8, 8);
    if (m_selected) {
        painter.setPen(QPen(Theme::instance()->selectedColor(), 3));
        painter.drawRoundedRect(box, 8, 8);
    }
}
