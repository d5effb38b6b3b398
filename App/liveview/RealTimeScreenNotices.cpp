// Replies and notices of the data-logic library brought into the windows and the bar.
#include "RealTimeScreen.h"

#include "CCommon.h"
#include "DeviceNotice.h"
#include "Dorv_Proto.h"
#include "SingleCtrlBar.h"
#include "SingleScreen.h"

#include <QDebug>

#include <memory>

void RealTimeScreen::onSlotSetPlayingScreenUpdatesEnable()
{
    for (SingleScreen* w : m_screenList) {
        if (w->getPlayState() == 2)
            w->setUpdatesEnabledFlag(false);
    }
}

void RealTimeScreen::stopDeviceWindows(int deviceId, bool keepRegistration)
{
    for (SingleScreen* w : m_screenList) {
        if (w->getPlayData().deviceId == deviceId)
            closeWndWork(w->getIndex(), keepRegistration);
    }
}

void RealTimeScreen::interruptDeviceWindows(int deviceId)
{
    // A device that drops out under its windows has cut their streams just as a silent
    // stream does, only sooner: a device that gives up a quiet stream within seconds (and
    // so goes off line) closes the window before its own flux watch could tell. The windows
    // say so until the next login's reopen brings frames again (the flux watch then hides
    // the notice) or the operator closes them.
    for (SingleScreen* w : m_screenList) {
        if (w->getPlayData().deviceId != deviceId || w->getPlayState() == 0)
            continue;
        closeWndWork(w->getIndex(), true);
        qDebug() << "Stream interrupted in window" << w->getIndex() << "by the off-line device" << deviceId;
        w->showNotice(SingleScreen::StreamInterrupt, true);
        w->setNoticeState(SingleScreen::StreamInterrupt);
    }
}

void RealTimeScreen::onSlotReciveDeviceNoticeFunc(void* p)
{
    if (!p)
        return;
    auto* raw = static_cast<DEVICENOTICE*>(p);
    raw->AddRef();
    // The reference goes back on every way out of this slot.
    std::unique_ptr<DEVICENOTICE, void (*)(DEVICENOTICE*)> notice(raw, [](DEVICENOTICE* n) { n->Release(); });

    const int deviceId = notice->strDevId.toInt();
    const int channel = notice->nChannel;
    const bool ok = notice->nResult == 1;
    auto owner = [this, &notice]() -> SingleScreen* {
        for (SingleScreen* w : m_screenList) {
            if (notice->nHandle != 0 && w->getWndHandle() == notice->nHandle)
                return w;
        }
        return nullptr;
    };
    auto matching = [this, deviceId, channel]() {
        QList<SingleScreen*> out;
        for (SingleScreen* w : m_screenList) {
            const PLAYDATA pd = w->getPlayData();
            if (w->isPlaying() && pd.deviceId == deviceId && pd.wayNum == channel)
                out.append(w);
        }
        return out;
    };

    switch (notice->nMsgId) {
    case LOT_RealMonitor_StartRealPlay:
        if (SingleScreen* w = owner()) {
            if (!ok && w->getNoticeState() == SingleScreen::StreamInterrupt) {
                // An interrupted window reopened at its device's login whose stream still
                // cannot start (the server is still silent) waits for the next login as it
                // did for this one, still saying why it shows nothing.
                closeWndWork(w->getIndex(), true);
                w->showNotice(SingleScreen::StreamInterrupt, true);
                w->setNoticeState(SingleScreen::StreamInterrupt);
            } else if (!ok) {
                closeWndWork(w->getIndex(), false);
            } else {
                w->setPlayState(2);
                if (m_aspect == 1 && m_playbackMode != 1 && !m_planViewEditMode)
                    w->setVideoAspect(0, 0);
            }
        }
        break;
    case LOT_RealMonitor_StopRealPlay:
        for (SingleScreen* w : m_screenList) {
            if (notice->nHandle != 0 && w->getWndHandle() == notice->nHandle && !w->isRotationAllowed()) {
                w->setUpdatesEnabledFlag(true);
                w->repaintVideo();
                break;
            }
        }
        break;
    case 503:
        if (SingleScreen* w = owner()) {
            if (m_playbackMode) {
                w->setPlayState(2);
                w->showNotice(SingleScreen::NoNotice, false);
                w->setNoticeState(SingleScreen::NoNotice);
                w->setUpdatesEnabledFlag(false);
            } else if (!ok) {
                closePlaybackTimeSlot(w->getIndex());
            } else {
                w->setPlayState(2);
                w->showNotice(SingleScreen::NoNotice, false);
                w->setNoticeState(SingleScreen::NoNotice);
                w->setWindowMode(true);
                if (m_aspect == 1)
                    w->setVideoAspect(0, 0);
                m_singleCtrlBar->setPlaybackOn(true);
                m_singleCtrlBar->setPtzOn(false);
                m_singleCtrlBar->setRecordOn(false);
                m_singleCtrlBar->setZoomOn(false);
                m_singleCtrlBar->setSoundOn(false);
                m_singleCtrlBar->setVolumeShown(false);
                m_singleCtrlBar->setPlaybackWindow(true);
            }
        }
        break;
    case 505:
        if (SingleScreen* w = owner()) {
            w->setUpdatesEnabledFlag(true);
            w->update();
        }
        break;
    case LOT_VoiceTalk_StartTalk:
        if (ok) {
            m_talkbackOn = true;
            m_singleCtrlBar->setTalkOn(true);
            for (SingleScreen* w : matching()) {
                w->setTalkOn(true);
                w->setSoundOn(false);
            }
        } else {
            m_talkbackOn = false;
            for (SingleScreen* w : matching())
                w->setTalkOn(false);
            for (SingleScreen* w : m_screenList) {
                if (w->isPlaying())
                    markIdle(w);
            }
        }
        talkAnswered(deviceId, channel, ok);
        break;
    case LOT_VoiceTalk_StopTalk:
        if (ok) {
            m_talkbackOn = false;
            m_singleCtrlBar->setTalkOn(false);
            for (SingleScreen* w : matching())
                w->setTalkOn(false);
            for (SingleScreen* w : m_screenList) {
                if (w->isPlaying())
                    markIdle(w);
            }
        }
        break;
    case LOT_RealMonitor_StartRealRecord:
        if (ok) {
            for (SingleScreen* w : matching()) {
                w->setRecording(true);
                if (w->getIndex() == m_singleCtrlBar->getIndex())
                    m_singleCtrlBar->setRecordOn(true);
            }
        }
        break;
    case LOT_RealMonitor_StopRealRecord:
        if (ok) {
            for (SingleScreen* w : matching()) {
                w->setRecording(false);
                if (w->getIndex() == m_singleCtrlBar->getIndex())
                    m_singleCtrlBar->setRecordOn(false);
                markIdle(w);
            }
        }
        break;
    case LOT_DataCenter_LogoutDevice:
        if (ok)
            stopDeviceWindows(deviceId, false);
        break;
    case LOT_DataCenter_ModifyDevice:
        if (!ok)
            stopDeviceWindows(deviceId, false);
        break;
    case LOT_Alarm_DeviceAlarm:
        // Type 22 is the device's off-line alarm: its start (value 1) closes the device's
        // windows, keeping them registered so they reopen at the next login; its end and
        // every other alarm leave the windows running.
        if (notice->nSubId == 22 && notice->nResult == 1)
            interruptDeviceWindows(deviceId);
        break;
    default:
        break;
    }
}
