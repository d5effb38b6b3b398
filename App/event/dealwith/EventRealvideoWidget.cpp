#include "EventRealvideoWidget.h"

#include "CCommon.h"
#include "DeviceNotice.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

EventRealvideoWidget::EventRealvideoWidget(QWidget* parent) : QWidget(parent)
{
    setStyleSheet(QStringLiteral("QWidget{ background-color:#000000; }"));
    setAutoFillBackground(true);
    setAttribute(Qt::WA_TranslucentBackground, false);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_video = new QWidget(this);
    m_video->setAttribute(Qt::WA_NativeWindow);
    layout->addWidget(m_video);
    m_notice = new QLabel(tr("Video Loading..."), this);
    m_notice->setObjectName(QStringLiteral("noticeLabel"));
    m_notice->setStyleSheet(QStringLiteral("QLabel{ color:#ffffff; font-size:16px; font-weight:bold; background:transparent; }"));
    m_notice->setScaledContents(true);
    m_notice->hide();
    connect(CCommon::GetInstance(), &CCommon::signalDeviceNotice, this, &EventRealvideoWidget::onSlotReceiveMessage);
    adjustSize();
    show();
}

void EventRealvideoWidget::setEventInfo(const EventDBInfo* record)
{
    if (!record)
        return;
    m_record = *record;
    m_device = record->dev;
    m_channel = record->chan;
}

void EventRealvideoWidget::startRealVideo(int device, int channel)
{
    // The record of a channel alone, as the video playing dialog hands it over.
    EventDBInfo record;
    record.dev = device;
    record.chan = channel;
    setEventInfo(&record);
    playRealVideo();
}

void EventRealvideoWidget::playRealVideo()
{
    if (m_channel <= 0)
        return;
    const intptr_t w = static_cast<intptr_t>(m_video->winId());
    if (CCommon::GetInstance()->StartRealPlay(w, 0, m_channel, m_device, 0, 0) == 0)
        showNoticeMessage(true);
}

void EventRealvideoWidget::onClickedPlay()
{
    playRealVideo();
}

void EventRealvideoWidget::onClickedStop()
{
    // Only a video area that has its native window can have a stream to stop; asking for the
    // window id would make one (and its parents') in a page never shown.
    const WId w = m_video->internalWinId();
    if (w != 0)
        CCommon::GetInstance()->StopRealPlay(static_cast<intptr_t>(w), 0, m_channel, m_device, false);
    update();
}

void EventRealvideoWidget::onSlotCloseMe()
{
    onClickedStop();
    hide();
}

void EventRealvideoWidget::closeEvent(QCloseEvent* event)
{
    onClickedStop();
    QWidget::closeEvent(event);
}

void EventRealvideoWidget::showNoticeMessage(bool show)
{
    if (show) {
        m_notice->adjustSize();
        m_notice->move((width() - m_notice->width()) / 2, (height() - m_notice->height()) / 2);
        m_notice->raise();
        m_notice->show();
    } else {
        m_notice->lower();
        m_notice->hide();
    }
}

void EventRealvideoWidget::onSlotReceiveMessage(void* p)
{
    auto* notice = static_cast<DEVICENOTICE*>(p);
    if (!notice)
        return;
    notice->AddRef();
    switch (notice->nMsgId) {
    case 801:
        if (notice->nSubId == 22 && notice->nResult == 1 && notice->strDevId == QString::number(m_device)) {
            showNoticeMessage(false);
            onClickedStop();
        }
        break;
    case 201:
        showNoticeMessage(false);
        update();
        break;
    case 204:
        // Without a native window yet (nothing played here) no notice can be for this page;
        // asking for the window id would make it, and its parents', in a hidden page.
        if (m_video->internalWinId() != 0 && notice->nHandle == static_cast<intptr_t>(m_video->internalWinId())) {
            showNoticeMessage(false);
            update();
            emit signalClosePlayingOk();
        }
        break;
    default:
        break;
    }
    notice->Release();
}
