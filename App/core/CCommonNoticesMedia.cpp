// The notices of live view, recording, playback, download, PTZ and talk replies.
#include "CCommon.h"

#include "NoticeFields.h"
#include "PendingRecords.h"
#include "RecordBlocks.h"
#include "RecordText.h"

#include <cstring>

using namespace noticefields;

CCommon::NoticeFate CCommon::noticeRealPlay(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    replyHead(n, r);
    n->nChannel = r.nParam3 + 1;
    n->nHandle = static_cast<intptr_t>(r.nParam8);
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeRealRecord(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    replyHead(n, r);
    n->nChannel = r.nParam3 + 1;
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeRealCapture(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    replyHead(n, r);
    n->nChannel = r.nParam3;
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeDisplayRegion(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    n->nSubId = r.nMsgId;
    n->nResult = status(r);
    freeNexcoreBlock(addressOf(r.nParam4));
    return NoticeFate::Quiet;
}

CCommon::NoticeFate CCommon::noticeRealZoom(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    n->nSubId = r.nParam3;
    n->nResult = status(r);
    n->strDevId = device(r);
    n->nHandle = static_cast<intptr_t>(r.nParam7);
    n->nValue = r.nParam3;
    return NoticeFate::Quiet;
}

CCommon::NoticeFate CCommon::noticeRecordSearch(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    n->nResult = status(r);
    n->strDevId = device(r);
    n->nChannel = r.nParam3;
    n->nCount = low32(r.llValue2);
    // The list Nexcore holds until the search is closed, copied when the reply arrived; the
    // notice owns the copy.
    if (void* list = ownedCopyOfBlock(n, pending)) {
        n->pData = list;
    }
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticePlayback(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    replyHead(n, r);
    n->nChannel = r.nParam3;
    n->nHandle = static_cast<intptr_t>(r.nParam7);
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticePlaybackPause(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    replyHead(n, r);
    n->nChannel = r.nParam3;
    return NoticeFate::Emit;
}

namespace {

// The three download notices share their head and hand the receivers a record-file
// descriptor of their own.
void* downloadNotice(DEVICENOTICE* n, const Dorv_Proto_t& r)
{
    replyHead(n, r);
    n->nChannel = r.nParam3;
    void* descriptor = n->allocOwned(kRecordFileBytes);
    n->pData = descriptor;
    return descriptor;
}

}  // namespace

CCommon::NoticeFate CCommon::noticeDownloadStart(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    void* descriptor = downloadNotice(n, r);
    n->strInfo = RecordText::get(r.szText);
    if (descriptor) {
        std::memcpy(descriptor, r.byExtra, kRecordFileBytes);
    }
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeDownloadStop(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    void* descriptor = downloadNotice(n, r);
    n->nValue = low32(r.llValue1);
    if (descriptor) {
        std::memcpy(descriptor, r.byExtra, kRecordFileBytes);
    }
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeDownloadProgress(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    void* descriptor = downloadNotice(n, r);
    n->nValue = r.nParam2;
    n->strInfo = RecordText::get(r.szText);
    if (descriptor) {
        // 64-bit range in llValue1/llValue2; the 32-bit words only from a sender that fills
        // nothing else.
        const bool wide = r.llValue1 != 0 || r.llValue2 != 0;
        const int64_t start = wide ? r.llValue1 : static_cast<int64_t>(static_cast<int32_t>(r.nParam7));
        const int64_t end = wide ? r.llValue2 : static_cast<int64_t>(static_cast<int32_t>(r.nParam8));
        std::memcpy(static_cast<unsigned char*>(descriptor) + 16, &start, sizeof start);
        std::memcpy(static_cast<unsigned char*>(descriptor) + 24, &end, sizeof end);
    }
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticePlaybackZoom(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    n->nSubId = r.nParam3;
    n->nResult = status(r);
    n->strDevId = device(r);
    n->nHandle = static_cast<intptr_t>(r.nParam7);
    n->nValue = static_cast<int32_t>(r.nParam8);
    freeNexcoreBlock(addressOf(r.nParam4));
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticePlayFileEvent(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    n->nSubId = r.nMsgId;
    n->nResult = status(r);
    n->nHandle = static_cast<intptr_t>(r.nParam7);
    n->strInfo = RecordText::get(r.byExtra);
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticePlaybackCapture(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    replyHead(n, r);
    n->nChannel = r.nParam3;
    n->nHandle = static_cast<intptr_t>(r.nParam7);
    n->strInfo = RecordText::get(r.szText);
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticePtz(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    replyHead(n, r);
    n->nChannel = r.nParam3;
    n->nHandle = static_cast<intptr_t>(r.nParam7);
    n->nValue = static_cast<int32_t>(r.nParam8);
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::notice604(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    replyHead(n, r);
    n->nChannel = static_cast<int32_t>(r.nParam7);
    return NoticeFate::Quiet;
}

CCommon::NoticeFate CCommon::noticeTalk(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    replyHead(n, r);
    n->nChannel = r.nParam3 + 1;
    return NoticeFate::Emit;
}

CCommon::NoticeFate CCommon::noticeTalkRecord(DEVICENOTICE* n, PendingRecord& pending)
{
    const Dorv_Proto_t& r = pending.record;
    replyHead(n, r);
    n->nChannel = r.nParam3;
    n->strInfo = RecordText::get(r.szText);
    return NoticeFate::Emit;
}
