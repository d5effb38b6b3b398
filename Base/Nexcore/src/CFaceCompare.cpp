#include "CFaceCompare.h"

#include "Nexcore.h"

int CFaceCompare::handleMessage(ProtoRecord& record)
{
    const int32_t code = record.proto.nMsgId;
    if (code < LOT_Alarm_FaceRequest806 || code > LOT_FaceCompare_Request920)
        return -1;

    ProtoRecord reply;
    switch (code) {
    case LOT_Alarm_FaceRequest806:
        // The login id travels in the low 32 bits of llValue2; no login is registered.
        MakeReply(reply, record, PROTO_ERR_NO_DEVICE);
        reply.proto.llValue1 = record.proto.llValue2;
        return m_owner.SendProto(reply);
    case LOT_Alarm_FaceRequest808:
        // The block of an earlier 806 reply is freed only by the login that made it.
        MakeReply(reply, record, PROTO_ERR_NO_DEVICE);
        reply.proto.nParam7 = record.proto.nParam7;
        return m_owner.SendProto(reply);
    default:
        return 0;
    }
}
