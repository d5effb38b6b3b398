#include "LoginReply.h"

#include "CDevice.h"
#include "TextUtil.h"

void FillLoginReplyFrom(ProtoRecord& reply, const ProtoRecord& request, const DeviceSnapshot& s, void* names,
                        int32_t copied, int result)
{
    MakeReply(reply, request, result);
    reply.proto.nParam3 = request.proto.nParam3;
    CopyField(reply.proto.szDevId, sizeof(reply.proto.szDevId), request.proto.szDevId, sizeof(request.proto.szDevId));
    CopyField(reply.proto.byExtra, sizeof(reply.proto.byExtra), request.proto.byExtra, sizeof(request.proto.byExtra));
    // The reply carries its own copy of the channel names: a modify or logout handled before
    // the reply is delivered frees the device's buffers. It is freed once delivered.
    reply.proto.nParam5 = reinterpret_cast<intptr_t>(names);
    reply.proto.nParam6 = s.value2;
    reply.proto.nParam7 = names ? copied : s.channelCount;
    reply.proto.nParam8 = s.secondCount;
    reply.proto.llValue1 = s.value3;
    reply.proto.llValue2 = s.value1;
    CopyText(reply.proto.szText, 64, s.model.c_str());
}
