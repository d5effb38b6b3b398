// Voice talk and sound: talk and sound exclude each other; the program keeps one sound channel.
#include "RealTimeScreen.h"

#include "CCommon.h"
#include "SingleCtrlBar.h"
#include "SingleScreen.h"

namespace {
QString talkRefusedText()
{
    return RealTimeScreen::tr("Open Talkback failed!\nThe microphone cannot be opened, or the device refused the talk.");
}

QString talkRunningText()
{
    return RealTimeScreen::tr("The Talkback is already open, can't turn on the talk,\nPlease shut off the original voice intercom!");
}
} // namespace

// The client core reports the sound's play as Nexcore does: its kind first (1 live,
// 2 playback, 3 local file), a running voice talk second, and third whether a play holds the
// sound at all.
bool RealTimeScreen::soundBelongsTo(const SingleScreen* w, int* volumeOut)
{
    CCommon* common = CCommon::GetInstance();
    // The call fills seven outputs, and the checks below use only the kind, the holder flag, the
    // device, the channel and the handle. A negative result or no holder ends the method before
    // volumeOut is touched, so a caller must set its own default first, as volumeCtrlSlot does
    // with 0.
    int kind = 0, voiceTalk = 0, holds = 0, device = 0, channel = 0, type = 0;
    intptr_t handle = 0;
    if (common->GetSoundChannel(&kind, &voiceTalk, &holds, &device, &channel, &handle, &type) < 0 || !holds)
        return false;
    const PLAYDATA pd = w->getPlayData();
    // The grid's playback mode compares window handles alone. Otherwise a live sound belongs to
    // each window that shows its device and channel, while a playback sound belongs only to the
    // window with its handle. Kind 3 outside playback mode matches nothing, so the answer stays
    // false.
    bool mine = false;
    if (m_playbackMode)
        mine = handle == pd.hwd;
    else if (kind == 1)
        mine = device == pd.deviceId && channel == pd.wayNum;
    else if (kind == 2)
        mine = handle == pd.hwd;
    if (mine && volumeOut) {
        int volume = 0;
        if (m_playbackMode)
            common->GetVolume(0, 0, handle, &volume);
        else
            common->GetVolume(pd.deviceId, pd.wayNum, handle, &volume);
        *volumeOut = volume;
    }
    return mine;
}

// Works as a toggle on the window under the bar, and takes the channel's reported talk state, not
// the look of the button, to decide the direction. A talk on this very channel is stopped, a talk
// that runs elsewhere gives a message, and only with neither is a new talk asked for.
void RealTimeScreen::talkbackSlot()
{
    SingleScreen* w = getSingleScreen(m_ctrlBarWnd);
    if (!w || !w->isPlaying())
        return;
    CCommon* common = CCommon::GetInstance();
    const PLAYDATA pd = w->getPlayData();
    int live = 0, playback = 0, recording = 0, talk = 0;
    common->GetChannelState(pd.deviceId, pd.wayNum, pd.bitType, &live, &playback, &recording, &talk);
    if (talk == 1) {
        m_singleCtrlBar->setTalkOn(false);
        w->setTalkOn(false);
        common->StopTalk(pd.deviceId, pd.wayNum);
    } else if (m_talkbackOn) {
        notify(talkRunningText());
    } else {
        // The window is taken out of the rotation before the request, so that a polling page does
        // not swap its channel while the answer is pending.
        markBusy(w);
        // The asked device and channel must be stored before StartTalk, because talkAnswered
        // compares the reply with them and ignores a reply that does not match.
        m_talkAskedDevice = pd.deviceId;
        m_talkAskedChannel = pd.wayNum;
        common->StartTalk(pd.deviceId, 1, pd.wayNum);
        common->SetVolume(pd.deviceId, pd.wayNum, pd.hwd, 100);
    }
}

// Called for each start-talk reply, whichever way it went. Only the reply to the request noted by
// the two talk slots counts: with device 7, channel 2 asked for, a reply for device 7, channel 3
// returns at once and leaves the request pending.
void RealTimeScreen::talkAnswered(int deviceId, int channel, bool started)
{
    const bool asked = m_talkAskedDevice == deviceId && m_talkAskedChannel == channel;
    if (!asked)
        return;
    // The request is used up before the result is looked at, so a second reply for the same
    // channel brings no second message. On success nothing is left to do here, since the notice
    // slot has already set the bar and the windows.
    m_talkAskedDevice = 0;
    m_talkAskedChannel = 0;
    if (started)
        return;
    // The bar's talk button went on with the click; it goes back, as the menu's entry stays
    // "Open Talkback", and the operator learns why nothing talks.
    m_singleCtrlBar->setTalkOn(false);
    notify(talkRefusedText());
}

// Here the button's new state gives the direction, unlike in talkbackSlot, which works it out from
// the channel. Switching on while a talk runs is refused before the sound is touched.
void RealTimeScreen::talkBackSlot(bool on, int)
{
    SingleScreen* w = getSingleScreen(m_ctrlBarWnd);
    if (!w)
        return;
    CCommon* common = CCommon::GetInstance();
    const PLAYDATA pd = w->getPlayData();
    if (on && m_talkbackOn) {
        m_singleCtrlBar->setTalkOn(false);
        notify(talkRunningText());
        return;
    }
    // Talk and sound exclude each other, so the program's one sound channel is closed before the
    // talk starts. This runs for switching off as well, so ending a talk leaves the sound closed.
    m_singleCtrlBar->setSoundOn(false);
    m_singleCtrlBar->setVolumeShown(false);
    common->CloseSound();
    if (on) {
        m_talkAskedDevice = pd.deviceId;
        m_talkAskedChannel = pd.wayNum;
        common->StartTalk(pd.deviceId, 1, pd.wayNum);
        common->SetVolume(pd.deviceId, pd.wayNum, pd.hwd, 100);
        // On a polling page the talking window is held in place, while the others lose their sound
        // mark and may rotate again. The mark has to be cleared before markIdle, which does
        // nothing for a window that still counts as having sound.
        if (m_polling) {
            markBusy(w);
            for (SingleScreen* s : m_screenList) {
                if (!s->isPlaying())
                    continue;
                s->setSoundOn(false);
                if (s != w)
                    markIdle(s);
            }
        }
    } else {
        common->StopTalk(pd.deviceId, pd.wayNum);
    }
}

void RealTimeScreen::volumeCtrlSlot(bool, int index)
{
    // The visibility is flipped first, so a second click on the button ends at the next test with
    // the slider hidden.
    m_volumeSlider->setVisible(!m_volumeSlider->isVisible());
    if (m_volumeSlider->isHidden())
        return;
    if (m_talkbackOn) {
        m_singleCtrlBar->setSoundOn(false);
        m_singleCtrlBar->setVolumeShown(false);
        notify(tr("The Talkback is already open, can't turn on the audio!"));
        return;
    }
    // The slider starts at the real volume only when the sound belongs to this window; otherwise
    // it shows 0, which matches a silent window.
    int value = 0;
    if (SingleScreen* w = getSingleScreen(index))
        soundBelongsTo(w, &value);
    // setValue makes a Qt slider report its change. The flag makes sliderChangedSlot ignore that
    // report; without it, merely showing the slider at 0 would run the mute branch and close a
    // sound held by another window.
    m_volumeSliderReady = false;
    m_volumeSlider->setValue(value);
    m_volumeSliderReady = true;
    // The slider's lower edge lies 5 pixels below the bar's top and its left edge 30 pixels inside
    // the bar's right end. A bar at (100, 300) that is 400 wide, with a slider 100 high, puts the
    // slider at (470, 205).
    m_volumeSlider->move(m_singleCtrlBar->x() + m_singleCtrlBar->width() - 30,
                         m_singleCtrlBar->y() + 5 - m_volumeSlider->height());
    m_volumeSlider->show();
    m_volumeSlider->raise();
}

// Clears the sound mark in one of two directions: with onlyOtherChannels false in the windows that
// show the given channel, with true in the playing windows that show a different one. The window
// passed as except is skipped, and null skips none.
void RealTimeScreen::clearSoundOf(int deviceId, int channel, const SingleScreen* except, bool onlyOtherChannels)
{
    for (SingleScreen* s : m_screenList) {
        if (!s->isPlaying() || s == except)
            continue;
        const PLAYDATA o = s->getPlayData();
        const bool same = o.deviceId == deviceId && o.wayNum == channel;
        if (onlyOtherChannels ? !same : same) {
            // The mark goes first, because markIdle frees a window for rotation only once none of
            // its activities is left.
            s->setSoundOn(false);
            markIdle(s);
        }
    }
}

void RealTimeScreen::sliderChangedSlot(int value)
{
    // False while volumeCtrlSlot presets the slider, so only changes made after that reach the
    // sound.
    if (!m_volumeSliderReady)
        return;
    SingleScreen* w = getSingleScreen(m_ctrlBarWnd);
    if (!w || !w->isPlaying())
        return;
    CCommon* common = CCommon::GetInstance();
    const PLAYDATA pd = w->getPlayData();
    // Zero closes the sound instead of setting a volume. The mark is cleared in all playing
    // windows of the channel, since the code at the end of this method sets it in all of them.
    if (value == 0) {
        m_singleCtrlBar->setSoundOn(false);
        common->CloseSound();
        clearSoundOf(pd.deviceId, pd.wayNum, nullptr, false);
        return;
    }
    int kind = 0, voiceTalk = 0, holds = 0, device = 0, channel = 0, type = 0;
    intptr_t handle = 0;
    // From here the sound is brought to this window before its volume is set. With no holder it is
    // simply opened; otherwise the old holder is closed first, because there is only one sound
    // channel.
    const bool anySound = common->GetSoundChannel(&kind, &voiceTalk, &holds, &device, &channel, &handle, &type) >= 0 && holds;
    if (!anySound) {
        common->OpenSound(pd.deviceId, pd.wayNum, pd.hwd);
    } else if (kind == 1) {
        emit closeVolume();
        if (device == pd.deviceId && channel == pd.wayNum) {
            // Another window of this channel holds the sound: it moves to this window.
            if (handle != pd.hwd) {
                common->CloseSound();
                common->OpenSound(pd.deviceId, pd.wayNum, pd.hwd);
            }
        } else {
            common->CloseSound();
            common->OpenSound(pd.deviceId, pd.wayNum, pd.hwd);
            // The sound has left another channel, so the windows that show any channel but this
            // one lose their mark. In the branch above the channel stays the same and the marks
            // remain right.
            clearSoundOf(pd.deviceId, pd.wayNum, w, true);
        }
    } else if (handle != pd.hwd) {
        // Another window's playback holds the sound: it moves here, or this window's slider
        // would set the volume of a window that stays silent while the other plays on.
        common->CloseSound();
        common->OpenSound(pd.deviceId, pd.wayNum, pd.hwd);
        // The former holder is found by its window handle, as a playback sound belongs to one
        // window and not to a channel.
        for (SingleScreen* s : m_screenList) {
            if (s != w && s->isPlaying() && s->getWndHandle() == handle) {
                s->setSoundOn(false);
                markIdle(s);
            }
        }
    }
    m_singleCtrlBar->setSoundOn(true);
    w->setSoundOn(true);
    // The live sound is heard for the channel as a whole, so each playing window that shows it
    // carries the mark, not just the one under the slider.
    for (SingleScreen* s : m_screenList) {
        const PLAYDATA o = s->getPlayData();
        if (s->isPlaying() && o.deviceId == pd.deviceId && o.wayNum == pd.wayNum)
            s->setSoundOn(true);
    }
    m_ctrlBarWnd = m_singleCtrlBar->getIndex();
    // The volume comes after the open calls above, so that it applies to the sound this window now
    // holds.
    common->SetVolume(pd.deviceId, pd.wayNum, pd.hwd, value);
    // A window with sound stays out of the rotation until its mark is cleared and markIdle finds
    // nothing else going on.
    markBusy(w);
}
