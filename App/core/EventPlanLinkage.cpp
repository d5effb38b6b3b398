// The linkage of an event plan: its source channels put on scene decoders, one split command
// and one polling list per decoder, all queued without waiting for replies.
#include "EventPlanManage.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "DecoderFamilies.h"
#include "PollingList.h"

namespace {

bool isSceneDecoder(int deviceId)
{
    DeviceRecord device;
    return CDevManager::GetInstance()->GetDeviceInfo(deviceId, device) &&
           DecoderFamilies::isSceneDecoderModel(device.devstyle);
}

void sendList(int decoderId, const QList<int>& sources, PollingList::Kind kind)
{
    void* list = PollingList::build(sources, kind);
    if (!list)
        return;
    CCommon* common = CCommon::GetInstance();
    const int windows = qMin(sources.size(), static_cast<int>(DecoderFamilies::kPollingMaxEntries));
    common->DecoderSetScene(1, windows, decoderId, true);
    common->DecoderStartPolling(reinterpret_cast<intptr_t>(list), decoderId);
}

}  // namespace

void EventPlanManage::runDecoderLinks(int planId)
{
    QList<int> targets;
    for (const EPLinkSlaveRecord& link : m_tables.decoderLinks) {
        if (link.PID != planId)
            continue;
        for (int id : link.SlaveId) {
            if (id != 0 && !targets.contains(id))
                targets.append(id);
        }
    }
    for (int decoderId : targets) {
        if (!isSceneDecoder(decoderId))
            continue;
        // Every link of every plan that names this decoder, once per slot that names it.
        QList<int> sources;
        for (const EPLinkSlaveRecord& link : m_tables.decoderLinks) {
            for (int id : link.SlaveId) {
                if (id == decoderId)
                    sources.append(link.ChannelId);
            }
        }
        sendList(decoderId, sources, PollingList::Kind::DecoderLink);
    }
}

void EventPlanManage::runTvWallLinks(int planId)
{
    for (const EPLinkTvRecord& link : m_tables.tvWallLinks) {
        if (link.PID != planId)
            continue;
        for (int id : link.TvId) {
            if (id == 0)
                break;
            if (!isSceneDecoder(id))
                continue;
            sendList(id, {link.ChannelId}, PollingList::Kind::TvWallLink);
        }
    }
}
