#include "PollingList.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "DecoderFamilies.h"
#include "NexcoreApi.h"
#include "RecordText.h"

#include <cstring>

namespace {

void putWord(unsigned char* at, int32_t value)
{
    std::memcpy(at, &value, sizeof value);
}

}  // namespace

void* PollingList::build(const QList<int>& channelKeys, Kind kind)
{
    using namespace DecoderFamilies;
    auto* block = static_cast<unsigned char*>(allocNexcoreBlock(kPollingListBytes));
    if (!block)
        return nullptr;
    std::memset(block, 0, kPollingListBytes);
    const int count = qMin(channelKeys.size(), static_cast<int>(kPollingMaxEntries));
    putWord(block, count);
    CDevManager* registry = CDevManager::GetInstance();
    for (int k = 0; k < count; ++k) {
        unsigned char* entry = block + kPollingEntriesAt + static_cast<size_t>(k) * kPollingEntryBytes;
        int deviceId = 0, channel = 0, type = 0;
        CCommon::SplitChannelKey(channelKeys[k], deviceId, channel, type);
        DeviceRecord device;
        const bool known = registry->GetDeviceInfo(deviceId, device);
        putWord(entry + 0, k);
        putWord(entry + 4, 1);
        putWord(entry + 12, channel - 1);
        putWord(entry + 20, kind == Kind::TvWallLink ? 20 : 0);
        putWord(entry + kEntryLinkFlagAt, kind == Kind::DecoderLink ? 1 : 0);
        if (!known)
            continue;
        RecordText::put(reinterpret_cast<char*>(entry + kEntryAddressAt), kEntryAddressBytes, device.ip);
        putWord(entry + kEntryPortAt, device.port);
        RecordText::put(reinterpret_cast<char*>(entry + kEntryUserAt), kEntryUserBytes, device.user);
        RecordText::put(reinterpret_cast<char*>(entry + kEntryPasswordAt), kEntryPasswordBytes, device.passwd);
    }
    return block;
}
