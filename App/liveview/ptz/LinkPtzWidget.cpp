/*
 * Shows two live channels of one device and turns a rectangle drawn on the lower view into a
 * request to that device. openChannels must be called after construction; it stores the ids that
 * the rectangle slot and the destructor use later.
 */
#include "LinkPtzWidget.h"

#include "CCommon.h"
#include "LinkPtzVideoWidget.h"

#include <QLabel>
#include <QVBoxLayout>

LinkPtzWidget::LinkPtzWidget(QWidget* parent)
    // No see-through shadow: without a compositor it shows black around the window.
    : ShadowPop(parent, false)
{
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(1024, 768);
    setTitle(tr("PTZ Link"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(10, 56, 10, 10);
    m_layout->setSpacing(30);
    m_ptzView = new QLabel(this);
    // The stream is given this label's window handle, so the label gets a native window of its
    // own.
    m_ptzView->setAttribute(Qt::WA_NativeWindow);
    m_ptzView->setFixedWidth(533);
    m_ptzView->setStyleSheet(QStringLiteral("QLabel{background-color:#606060;}"));
    m_wideView = new LinkPtzVideoWidget(this);
    m_wideView->setFixedWidth(1000);
    m_wideView->show();
    // The margins and spacing leave 768 - 56 - 10 - 30 = 672 pixels of height, shared 4 to 3 as
    // 384 and 288.
    m_layout->addWidget(m_ptzView, 4, Qt::AlignHCenter);
    m_layout->addWidget(m_wideView, 3, Qt::AlignHCenter);
    CCommon::CenterOnCursorScreen(this);
    connect(m_wideView, &LinkPtzVideoWidget::signalPtzRect, this, &LinkPtzWidget::slotPtzRect);
    // Closing also deletes the window, because of WA_DeleteOnClose, and so runs the destructor
    // that stops the streams.
    connect(this, &ShadowPop::signalClose, this, &QWidget::close);
}

LinkPtzWidget::~LinkPtzWidget()
{
    // Both streams stop before the views they draw into are destroyed (synchronous stop).
    if (m_deviceId > 0) {
        CCommon* common = CCommon::GetInstance();
        common->StopRealPlay(static_cast<intptr_t>(m_wideView->winId()), 0, m_wideChannel, m_deviceId, false, 1);
        common->StopRealPlay(static_cast<intptr_t>(m_ptzView->winId()), 0, m_ptzChannel, m_deviceId, false, 1);
    }
}

void LinkPtzWidget::openChannels(int deviceId, int wideChannel, int ptzChannel)
{
    m_deviceId = deviceId;
    m_wideChannel = wideChannel;
    m_ptzChannel = ptzChannel;
    CCommon* common = CCommon::GetInstance();
    common->StartRealPlay(static_cast<intptr_t>(m_wideView->winId()), 0, wideChannel, deviceId, 0, 0);
    common->StartRealPlay(static_cast<intptr_t>(m_ptzView->winId()), 0, ptzChannel, deviceId, 0, 0);
}

void LinkPtzWidget::slotPtzRect(QRect rc)
{
    // The order is left, top, right, bottom, already on the 8192 scale; a click arrives with both
    // corners equal.
    int area[4] = {rc.left(), rc.top(), rc.right(), rc.bottom()};
    CCommon::GetInstance()->GetChannelStreamInfo(m_deviceId, m_wideChannel, 2, area);
}
