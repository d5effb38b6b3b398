#include "PtzLineScanWidget.h"

#include "CCommon.h"
#include "PtzNotice.h"
#include "PtzResources.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
enum Command { LeftBound = 51, RightBound = 52, Scan = 53 };

QString pictureSheet(const QString& normal, const QString& hover)
{
    return QStringLiteral("QPushButton{ background:transparent;background-repeat:no-repeat;background-image:url(:/ptz/%1); }"
                          "QPushButton:hover{ background-repeat:no-repeat;background-image:url(:/ptz/%2); }")
        .arg(normal, hover);
}

QPushButton* makeButton(QWidget* parent, int size, const QString& tip, const QString& sheet)
{
    auto* b = new QPushButton(parent);
    b->setFixedSize(size, size);
    b->setToolTip(tip);
    b->setStyleSheet(sheet);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}
} // namespace

PtzLineScanWidget::PtzLineScanWidget(QWidget* parent) : QWidget(parent)
{
    liveview::ensurePtzResources();
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_row = new QHBoxLayout();
    m_row->setContentsMargins(0, 0, 0, 0);
    m_leftBound = makeButton(this, 23, tr("LeftBound"), pictureSheet(QStringLiteral("bound-left"), QStringLiteral("bound-left_hover")));
    m_rightBound = makeButton(this, 23, tr("RightBound"), pictureSheet(QStringLiteral("bound-right"), QStringLiteral("bound-right_hover")));
    m_start = makeButton(this, 24, tr("StartScan"), pictureSheet(QStringLiteral("start"), QStringLiteral("start_hover")));
    m_stop = makeButton(this, 23, tr("StopScan"), pictureSheet(QStringLiteral("stop"), QStringLiteral("stop")));
    m_stop->hide();
    for (QPushButton* b : {m_leftBound, m_rightBound, m_start, m_stop})
        m_row->addWidget(b);
    m_mainLayout->addLayout(m_row);
    connect(m_leftBound, &QPushButton::clicked, this, &PtzLineScanWidget::onSlotMakeLeftBound);
    connect(m_rightBound, &QPushButton::clicked, this, &PtzLineScanWidget::onSlotMakeRightBound);
    connect(m_start, &QPushButton::clicked, this, &PtzLineScanWidget::onSlotStartLineScan);
    connect(m_stop, &QPushButton::clicked, this, &PtzLineScanWidget::onSlotStopLineScan);
}

void PtzLineScanWidget::setChannel(int deviceId, int channel)
{
    m_deviceId = deviceId;
    m_channel = channel;
}

bool PtzLineScanWidget::streamOpen(int deviceId, int channel) const
{
    if (deviceId < 1 || channel < 1)
        return false;
    CCommon* common = CCommon::GetInstance();
    for (int kind : {0, 1}) {
        int live = 0, playback = 0, recording = 0, talk = 0;
        common->GetChannelState(deviceId, channel, kind, &live, &playback, &recording, &talk);
        if (live >= 1)
            return true;
    }
    return false;
}

bool PtzLineScanWidget::send(int command, bool run)
{
    if (!streamOpen(m_deviceId, m_channel))
        return false;
    CCommon::GetInstance()->PtzPresetControl(m_deviceId, m_channel, command, run);
    return true;
}

void PtzLineScanWidget::showRunning(bool running)
{
    m_start->setVisible(!running);
    m_stop->setVisible(running);
}

void PtzLineScanWidget::onSlotMakeLeftBound()
{
    qDebug() << "----PtzLineScanWidget::onSlotMakeLeftBound----" << m_deviceId << m_channel;
    if (m_deviceId < 1) {
        PtzNotice::show(tr("not ptz selected!"));
        return;
    }
    send(LeftBound, true);
}

void PtzLineScanWidget::onSlotMakeRightBound()
{
    if (m_deviceId < 1) {
        PtzNotice::show(tr("not ptz selected!"));
        return;
    }
    send(RightBound, true);
}

void PtzLineScanWidget::onSlotStartLineScan()
{
    if (m_deviceId < 1) {
        PtzNotice::show(tr("not ptz selected!"));
        return;
    }
    // The buttons show a running scan only when a start was actually sent.
    if (!send(Scan, true))
        return;
    m_scanDeviceId = m_deviceId;
    m_scanChannel = m_channel;
    showRunning(true);
}

void PtzLineScanWidget::onSlotStopLineScan()
{
    showRunning(false);
    const int deviceId = m_scanDeviceId;
    const int channel = m_scanChannel;
    m_scanDeviceId = m_scanChannel = 0;
    if (!streamOpen(deviceId, channel))
        return;
    CCommon::GetInstance()->PtzPresetControl(deviceId, channel, Scan, false);
}
