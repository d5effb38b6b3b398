// The notices of the face server's requests (908 to 920), of the compare channels and of the
// relayed device events.
#include "CCommon.h"

#include "NoticeFields.h"
#include "PendingRecords.h"
#include "RecordText.h"

#include <QtGlobal>

#include <cstring>
#include <new>

using namespace noticefields;

namespace {

// A person element of the face server's lists counts its readers at byte 388; the notice is
// one more.
void raiseCounterAt388(unsigned char* element)
{
    int32_t counter = 0;
    std::memcpy(&counter, element + 388, sizeof counter);
    ++counter;
    std::memcpy(element + 388, &counter, sizeof counter);
}

constexpr size_t kCameraElementBytes = 720;

// The head every face-server reply shares: its code, status and the request's tag.
void faceServerHead(DEVICENOTICE* n, const Dorv_Proto_t& r)
{
    n->nSubId = r.nMsgId;
    n->nResult = status(r);
    n->strInfo = QString::number(static_cast<int32_t>(r.nParam7));
}

}  // namespace

CCommon::NoticeFate CCommon::noticeFace908(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    faceServerHead(n, r);
    n->strDevId = device(r);
    n->nChannel = r.nParam3;
    n->strTime = RecordText::get(r.szText);
    n->strExtra = RecordText::get(r.byExtra);
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeFace909(DEVICENOTICE* n, PendingRecord& pending)
{
    faceServerHead(n, pending.record);
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeFace910(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    faceServerHead(n, r);
    n->nCount = r.nParam3;
    n->pData = addressOf(r.nParam4);
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeFaceLists(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    faceServerHead(n, r);
    n->nCount = r.nParam3;
    n->pData = addressOf(r.nParam4);
    n->nHandle = static_cast<intptr_t>(r.nParam8);
    n->strText = device(r);
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeFace914(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    faceServerHead(n, r);
    n->pData = addressOf(r.nParam4);
    n->strText = device(r);
    n->strDevId = RecordText::get(r.szText);
    if (n->pData) {
        raiseCounterAt388(static_cast<unsigned char*>(n->pData));
    }
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeFace915(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    faceServerHead(n, r);
    n->pData = addressOf(r.nParam4);
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeFace916(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    faceServerHead(n, r);
    n->nKind = r.nParam3;
    n->nHandle = static_cast<intptr_t>(r.nParam8);
    n->nValue = low32(r.llValue1);
    n->strText = RecordText::get(r.szText);
    n->strDevId = device(r);
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeFace917(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    faceServerHead(n, r);
    n->nCount = r.nParam3;
    n->pData = addressOf(r.nParam4);
    if (n->pData) {
        for (int i = 0; i < n->nCount; ++i) {
            raiseCounterAt388(static_cast<unsigned char*>(n->pData) + static_cast<size_t>(i) * kCameraElementBytes);
        }
    }
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeFaceServerDevice(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    faceServerHead(n, r);
    n->strDevId = device(r);
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeFace920(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    n->nSubId = r.nMsgId;
    n->nResult = status(r);
    n->strDevId = QString::number(static_cast<qlonglong>(r.llValue1));
    n->nCount = r.nParam3;
    n->nHandle = static_cast<intptr_t>(r.nParam7);
    n->nValue = static_cast<int32_t>(r.nParam8);
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeChannelSetList(DEVICENOTICE* n, PendingRecord& pending)
{
    // The answer to a feature handed over for the compare list: the channel's own result,
    // the person id and the address of the block the request carried, so that its owner
    // frees it now.
    const Dorv_Proto_t& r = pending.record;
    n->nSubId = r.nMsgId;
    n->nResult = r.nParam2;
    n->nValue = r.nParam3;
    n->nHandle = static_cast<intptr_t>(r.nParam4);
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeChannelCompare(DEVICENOTICE* n, PendingRecord& pending)
{
    // The candidates: Nexcore's two arrays (person ids, similarities) are copied into blocks
    // the notice owns (pData, pItems, nCount entries each) and freed here; the device is
    // nValue and the request's feature block comes back in nHandle.
    const Dorv_Proto_t& r = pending.record;
    n->nSubId = r.nMsgId;
    n->nResult = status(r);
    n->nValue = static_cast<int32_t>(r.nParam7);
    n->nHandle = static_cast<intptr_t>(r.nParam4);
    auto* ids = static_cast<const int32_t*>(addressOf(r.nParam5));
    auto* scores = reinterpret_cast<const int32_t*>(static_cast<intptr_t>(r.llValue2));
    constexpr int kMaxCandidates = 65536;
    const int count = r.nParam2 == PROTO_OK && ids && scores ? qBound(0, r.nParam3, kMaxCandidates) : 0;
    if (count > 0) {
        const size_t bytes = static_cast<size_t>(count) * sizeof(int32_t);
        // pItems is the notice's own array (deleted with it), pData an owned block.
        void* idCopy = n->allocOwned(bytes);
        auto* scoreCopy = new (std::nothrow) unsigned char[bytes];
        if (idCopy && scoreCopy) {
            std::memcpy(idCopy, ids, bytes);
            std::memcpy(scoreCopy, scores, bytes);
            n->pData = idCopy;
            n->pItems = scoreCopy;
            n->nCount = count;
        } else {
            delete[] scoreCopy;
        }
    }
    if (r.nParam2 == PROTO_OK) {
        freeNexcoreBlock(addressOf(r.nParam5));
        freeNexcoreBlock(reinterpret_cast<void*>(static_cast<intptr_t>(r.llValue2)));
    }
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeRelayEvent(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    n->nSubId = r.nMsgId;
    n->nHandle = static_cast<intptr_t>(r.nParam7);
    n->nValue = static_cast<int32_t>(r.nParam8);
    return NoticeFate::Emit;
}
