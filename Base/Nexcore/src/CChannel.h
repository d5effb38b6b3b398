// Base of the channel objects a device keeps in its lists (live views, talks, playbacks,
// downloads, alarm channels). The kinds add their own state; the device's lookups use the
// stream type, the play handle and the window list.
#pragma once

#include "IAddRefAble.h"
#include "INexcore.h"

#include <cstdint>
#include <mutex>
#include <vector>

class CChannel : public IAddRefAble {
public:
    CChannel() = default;

    int WorkStep() override { return 0; }
    virtual int OnAttach() { return 0; }
    virtual int OnDetach() { return 0; }

    // Values the device's lookups read; a kind overrides what it has.
    virtual int ChannelIndex() const { return m_channelIndex; }
    virtual int StreamType() const { return -1; }
    virtual int PlayHandle() const { return 0; }
    virtual bool IsRecording() const { return false; }
    // Stops whatever the channel runs on the device; called when the device logs out.
    virtual int Stop() { return 0; }

    bool ShowsWindow(NexWindowHandle window) const;
    void AddWindow(NexWindowHandle window);
    void RemoveWindow(NexWindowHandle window);

    // A face server's camera bound to this (alarm) channel: flag 1, its key and the login id;
    // flag 0 clears it.
    void SetFaceServerBinding(int32_t flag, const char* key, int32_t loginId);
    int32_t FaceServerFlag() const;

protected:
    int32_t m_firstValue = 0;
    int32_t m_channelIndex = 0;
    char m_firstText[128] = {};
    char m_secondText[64] = {};
    int32_t m_values[3] = {};
    char m_thirdText[64] = {};
    int32_t m_lastValue = 0;
    mutable std::mutex m_faceServerMutex;
    int32_t m_faceServerFlag = 0;
    char m_faceServerKey[64] = {};
    int32_t m_faceServerLogin = 0;

private:
    mutable std::mutex m_windowMutex;
    std::vector<NexWindowHandle> m_windows;
};
