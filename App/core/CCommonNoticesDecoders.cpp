// The notices of the decoders' replies, and the follow-up scene requests a virtual matrix
// asks for.
#include "CCommon.h"

#include "NoticeFields.h"
#include "PendingRecords.h"
#include "RecordText.h"

#include <QDebug>

#include <cstring>

using namespace noticefields;

namespace {

constexpr size_t kMatrixEntryBytes = 17016;
constexpr int kMaxMatrixEntries = 32;
constexpr size_t kSceneDataBytes = 15270552;
// The facade's own tag in the follow-up requests it sends (a registered integer, never an
// address).
constexpr int32_t kFacadeRequestTag = 1;

int windowCountOfLayout(int32_t layout)
{
    switch (layout) {
    case 1: return 1;
    case 2: return 4;
    case 3: return 6;
    case 4:
    case 5: return 8;
    case 6: return 9;
    case 7:
    case 8:
    case 9:
    case 10: return 16;
    case 11:
    case 12: return 25;
    case 13: return 36;
    default: return 0;
    }
}

// The head the window commands share: the sub-command, status, device, text and block.
void windowCommandHead(DEVICENOTICE* n, const Dorv_Proto_t& r)
{
    n->nSubId = r.nParam3;
    n->nResult = status(r);
    n->strDevId = device(r);
    n->strInfo = RecordText::get(r.szText);
    n->pData = addressOf(r.nParam4);
}

// A window command whose sub-command 1 answered with nothing in its block (the 32-bit word
// at wordAt is 0) hands the receivers no block: it is freed before the emission.
void dropEmptyBlock(DEVICENOTICE* n, size_t wordAt)
{
    if (n->nSubId != 1 || !n->pData) {
        return;
    }
    int32_t word = 0;
    std::memcpy(&word, static_cast<unsigned char*>(n->pData) + wordAt, sizeof word);
    if (word == 0) {
        freeNexcoreBlock(n->pData);
        n->pData = nullptr;
    }
}

}  // namespace

CCommon::NoticeFate CCommon::noticeDecodeScene(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    n->nResult = status(r);
    n->strDevId = device(r);
    n->nHandle = static_cast<intptr_t>(r.nParam3);
    if (r.nParam3 == 4) {
        if (void* scene = ownedCopyOfBlock(n, pending)) {
            n->pData = scene;
        }
    } else if (r.nParam3 == 3 && pending.block && pending.blockSize >= sizeof(int32_t)) {
        int32_t layout = 0;
        std::memcpy(&layout, pending.block.get(), sizeof layout);
        n->nValue = windowCountOfLayout(layout);
    }
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeDecodeSplit(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    n->nResult = status(r);
    n->nHandle = static_cast<intptr_t>(r.nParam7);
    n->strDevId = device(r);
    freeNexcoreBlock(addressOf(r.nParam4));
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeDecodePolling(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    n->nResult = status(r);
    n->strDevId = device(r);
    if (r.nParam3 == 5 || r.nParam3 == 6) {
        n->nKind = r.nParam3;
        freeNexcoreBlock(addressOf(r.nParam4));
    }
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeDecodeEnableNode(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    replyHead(n, r);
    n->nCount = r.nParam3;
    n->pData = addressOf(r.nParam4);
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeDecodeModifyNode(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    n->nSubId = r.nParam3;
    n->nResult = status(r);
    n->strDevId = device(r);
    n->pData = addressOf(r.nParam4);
    n->strInfo = RecordText::get(r.szText);
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeDecodeQuery(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    replyHead(n, r);
    n->pData = addressOf(r.nParam4);
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeDecodeTextCommand(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    n->nSubId = static_cast<int32_t>(r.nParam7);
    n->nResult = status(r);
    n->strDevId = device(r);
    n->strInfo = RecordText::get(r.szText);
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeDecodeVirtualMatrix(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    replyHead(n, r);
    dispatchVirtualMatrix(n, r);
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeDecodeWindowControl(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    windowCommandHead(n, r);
    n->nHandle = static_cast<intptr_t>(r.nParam8);
    n->nValue = static_cast<int32_t>(r.nParam7);
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeDecodePlayChannel(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    windowCommandHead(n, r);
    n->nHandle = static_cast<intptr_t>(r.nParam7);
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeDecodeClearWindows(DEVICENOTICE* n, PendingRecord& pending)
{
    windowCommandHead(n, pending.record);
    dropEmptyBlock(n, 4);
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeDecodeSendScene(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    windowCommandHead(n, r);
    n->nHandle = static_cast<intptr_t>(r.nParam7);
    n->nValue = static_cast<int32_t>(r.nParam8);
    dropEmptyBlock(n, 20);
    return NoticeFate::Emit;
}

void CCommon::dispatchVirtualMatrix(DEVICENOTICE* n, const Dorv_Proto_t& r)
{
    auto* block = static_cast<unsigned char*>(addressOf(r.nParam4));
    if (!block) {
        return;
    }
    if (n->nResult == 1) {
        int32_t count = 0;
        std::memcpy(&count, block + 256, sizeof count);
        if (count > kMaxMatrixEntries) {
            count = kMaxMatrixEntries;
        }
        for (int i = 0; i < count; ++i) {
            const char* entry = reinterpret_cast<const char*>(block + 260 + static_cast<size_t>(i) * kMatrixEntryBytes);
            const QString name = RecordText::get(entry, kMatrixEntryBytes);
            void* scene = allocNexcoreBlock(kSceneDataBytes);
            if (!scene) {
                continue;
            }
            Dorv_Proto_t request{};
            request.nMsgId = LOT_Decode_SendScene;
            request.nParam1 = kFacadeRequestTag;
            request.nParam2 = 1;
            request.nParam4 = reinterpret_cast<intptr_t>(scene);
            request.nParam7 = 0;
            request.nParam8 = 1;
            RecordText::put(request.szDevId, n->strDevId);
            RecordText::put(request.szText, name);
            // Without a post nobody else will ever free the buffer.
            if (!nexcore || post(request, 0) < 0) {
                freeNexcoreBlock(scene);
            }
            qDebug() << "CCommon ----LOT_Decode_SetVirtualMatrix----" << n->strDevId << name;
        }
    }
    freeNexcoreBlock(block);
    n->pData = nullptr;
}

