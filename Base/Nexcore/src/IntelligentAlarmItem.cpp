#include "IntelligentAlarmItem.h"

#include "DatarelayAlarmData.h"

#include <cstring>

namespace {

enum Family { kNone, kFamilyA, kFamilyB, kFamilyC };

Family FamilyOf(int32_t kind)
{
    switch (kind) {
    case 11: case 15: case 22: case 23: case 26: case 27: case 28:
        return kFamilyA;
    case 12: case 13:
        return kFamilyB;
    case 14: case 24:
        return kFamilyC;
    default:
        return kNone;
    }
}

// Counts above this are not believed: a damaged record must not make us copy gigabytes.
constexpr int32_t kMaxItems = 4096;

void CopyBlock(std::vector<unsigned char>& into, const void* from, std::size_t bytes)
{
    const auto* b = static_cast<const unsigned char*>(from);
    into.assign(b, b + bytes);
}

}  // namespace

int32_t IntelligentAlarmItem::ItemCount() const
{
    if (detail.empty())
        return 0;
    switch (FamilyOf(dataKind)) {
    case kFamilyA: {
        const auto* e = reinterpret_cast<const DatarelayAlarmEventA*>(detail.data());
        return e->nItemCount > 0 ? e->nItemCount : 0;
    }
    case kFamilyB:
        return 1;
    default:
        return 0;
    }
}

const void* IntelligentAlarmItem::ItemAddress() const
{
    if (detail.empty())
        return nullptr;
    switch (FamilyOf(dataKind)) {
    case kFamilyA:
        return items.empty() ? nullptr : items.data();
    case kFamilyB:
        return reinterpret_cast<const DatarelayAlarmEventB*>(detail.data())->item;
    default:
        return nullptr;
    }
}

const void* IntelligentAlarmItem::BlockAddress() const
{
    if (detail.empty() || FamilyOf(dataKind) != kFamilyA || block.empty())
        return nullptr;
    return block.data();
}

const char* IntelligentAlarmItem::Text() const
{
    if (detail.empty())
        return "";
    switch (FamilyOf(dataKind)) {
    case kFamilyA:
        return reinterpret_cast<const DatarelayAlarmEventA*>(detail.data())->szText;
    case kFamilyB:
        return reinterpret_cast<const DatarelayAlarmEventB*>(detail.data())->szText;
    default:
        return "";
    }
}

std::unique_ptr<IntelligentAlarmItem> CopyAlarmEvent(int32_t kind, const void* payload, int32_t size)
{
    if (!payload || size < 1)
        return nullptr;
    auto item = std::make_unique<IntelligentAlarmItem>();
    item->dataKind = kind;
    switch (FamilyOf(kind)) {
    case kFamilyA: {
        if (size < static_cast<int32_t>(sizeof(DatarelayAlarmEventA)))
            return nullptr;
        DatarelayAlarmEventA copy;
        std::memcpy(&copy, payload, sizeof(copy));
        copy.szText[sizeof(copy.szText) - 1] = '\0';
        if (copy.nItemCount > kMaxItems)
            return nullptr;
        if (copy.nItemCount > 0 && copy.pItems)
            CopyBlock(item->items, copy.pItems, static_cast<std::size_t>(copy.nItemCount) * DATARELAY_ALARM_ITEM_SIZE);
        if (copy.pBlock)
            CopyBlock(item->block, copy.pBlock, DATARELAY_ALARM_BLOCK_SIZE);
        copy.pItems = item->items.empty() ? nullptr : item->items.data();
        copy.pBlock = item->block.empty() ? nullptr : item->block.data();
        if (!copy.pItems)
            copy.nItemCount = copy.nItemCount > 0 ? 0 : copy.nItemCount;
        CopyBlock(item->detail, &copy, sizeof(copy));
        item->eventCode = copy.nEventCode;
        break;
    }
    case kFamilyB: {
        if (size < static_cast<int32_t>(sizeof(DatarelayAlarmEventB)))
            return nullptr;
        DatarelayAlarmEventB copy;
        std::memcpy(&copy, payload, sizeof(copy));
        copy.szText[sizeof(copy.szText) - 1] = '\0';
        CopyBlock(item->detail, &copy, sizeof(copy));
        item->eventCode = copy.nEventCode;
        break;
    }
    case kFamilyC: {
        if (size < static_cast<int32_t>(sizeof(DatarelayAlarmEventC)))
            return nullptr;
        DatarelayAlarmEventC copy;
        std::memcpy(&copy, payload, sizeof(copy));
        if (copy.nTargetCount > kMaxItems)
            return nullptr;
        if (copy.nZoneCount > 0 && copy.pZoneBlock)
            CopyBlock(item->block, copy.pZoneBlock, DATARELAY_ALARM_ZONE_BLOCK_SIZE);
        if (copy.nTargetCount > 0 && copy.pTargets)
            CopyBlock(item->targets, copy.pTargets,
                      static_cast<std::size_t>(copy.nTargetCount) * DATARELAY_ALARM_TARGET_SIZE);
        copy.pZoneBlock = item->block.empty() ? nullptr : item->block.data();
        copy.pTargets = item->targets.empty() ? nullptr : item->targets.data();
        CopyBlock(item->detail, &copy, sizeof(copy));
        item->eventCode = copy.nEventCode;
        break;
    }
    case kNone:
        return nullptr;
    }
    return item;
}

void SetRecordCodeAndChannel(IntelligentAlarmItem& item, int32_t code, int32_t channel)
{
    if (item.detail.size() < 12)
        return;
    std::memcpy(item.detail.data() + 4, &code, sizeof(code));
    std::memcpy(item.detail.data() + 8, &channel, sizeof(channel));
}
