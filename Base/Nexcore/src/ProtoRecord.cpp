#include "ProtoRecord.h"

#include <cstring>

void ClearProto(ProtoRecord& record)
{
    std::memset(&record, 0, sizeof(record));
}

ProtoRecord& MakeProto(ProtoRecord& record, int32_t code, int32_t param1, int32_t param2,
                       int32_t destination, int32_t source, int32_t sync)
{
    ClearProto(record);
    record.proto.nMsgId = code;
    record.proto.nParam1 = param1;
    record.proto.nParam2 = param2;
    record.nDstCategory = destination;
    record.nSrcCategory = source;
    record.nSync = sync;
    record.nOrigin = 1;
    return record;
}

ProtoRecord& MakeReply(ProtoRecord& reply, const ProtoRecord& request, int32_t result)
{
    return MakeProto(reply, request.proto.nMsgId, request.proto.nParam1, result, request.nSrcCategory,
                     request.nDstCategory, request.nSync);
}

void TerminateTexts(Dorv_Proto_t& proto, bool extraIsText)
{
    proto.szDevId[sizeof(proto.szDevId) - 1] = '\0';
    proto.szText[sizeof(proto.szText) - 1] = '\0';
    if (extraIsText)
        proto.byExtra[sizeof(proto.byExtra) - 1] = '\0';
}
