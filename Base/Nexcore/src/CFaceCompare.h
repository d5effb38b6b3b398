// The face-compare processor: the channel messages 901 to 907, the face-server messages 906 and
// 908 to 920, and the face-server history alarms 806 and 808. It keeps the face-compare channels
// by number and the face-server logins by login id; the alarm processor asks it which device a
// face-server camera belongs to.
#pragma once

#include "CProcessor.h"

#include <cstdint>
#include <mutex>
#include <vector>

class CFaceCompareChannel;
class CFaceServerUser;

class CFaceCompare final : public CProcessor {
public:
    using CProcessor::CProcessor;
    ~CFaceCompare() override;

    int handleMessage(ProtoRecord& record) override;

    // Counted lookups; the caller releases.
    CFaceCompareChannel* FindChannel(int32_t key);
    CFaceServerUser* FindLogin(int32_t loginId);
    // Address (256-byte buffer), port, extra value and channel of a face-server camera, from
    // the first login; 0 whether found or not (outputs untouched when not), -1 without an
    // address buffer.
    int LookupCamera(const char* key, char* addressOut, int32_t* portOut, int32_t* extraOut, int32_t* channelOut);

private:
    int Reply(ProtoRecord& reply, int32_t result);
    int OnNotSupported(ProtoRecord& request);
    int OnOpenChannel(ProtoRecord& request);
    int OnSetList(ProtoRecord& request);
    int OnSetParams(ProtoRecord& request);
    int OnCompare(ProtoRecord& request);
    int OnChannelSearch(ProtoRecord& request);
    int OnLogin(ProtoRecord& request);
    int OnLogout(ProtoRecord& request);
    int OnSearchByPicture(ProtoRecord& request);
    int OnQueryList(ProtoRecord& request);
    int OnQueryLists(ProtoRecord& request);
    int OnAddCamera(ProtoRecord& request);
    int OnPutCamera(ProtoRecord& request);
    int OnRemoveCamera(ProtoRecord& request);
    int OnListCameras(ProtoRecord& request);
    int OnTextCommand(ProtoRecord& request);
    int OnCounters(ProtoRecord& request);
    int QueryHistoryAlarmEx(ProtoRecord& request);
    int OnReleaseHistory(ProtoRecord& request);
    CFaceCompareChannel* FindOrMakeChannel(int32_t key);

    std::mutex m_channelMutex;
    std::vector<CFaceCompareChannel*> m_channels;
    std::mutex m_loginMutex;
    std::vector<CFaceServerUser*> m_logins;
};
