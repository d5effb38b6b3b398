// The record as it travels inside Nexcore: the message record followed by the routing trailer,
// which never crosses to the main program.
#pragma once

#include "Dorv_Proto.h"

#include <cstdint>

struct ProtoRecord {
    Dorv_Proto_t proto;
    int32_t nSrcCategory;  // category of the sender (1 = the main program)
    int32_t nDstCategory;  // category the record goes to (1 = the notice callback)
    int32_t nOrigin;       // -1 entered through PostMsg, 1 built by Nexcore
    int32_t nSync;         // 1: handled on the posting thread before the post returns
};
static_assert(sizeof(ProtoRecord) == sizeof(Dorv_Proto_t) + 16, "trailer follows the record");

// Zeroes the whole record and trailer.
void ClearProto(ProtoRecord& record);

// Builds a reply or notice: zeroed record with code, caller's value, result, destination,
// source and synchronous flag; the caller fills further fields afterwards.
ProtoRecord& MakeProto(ProtoRecord& record, int32_t code, int32_t param1, int32_t param2,
                       int32_t destination, int32_t source, int32_t sync);

// Builds the reply to a request: same code and caller's value, destination and source swapped,
// the request's synchronous flag.
ProtoRecord& MakeReply(ProtoRecord& reply, const ProtoRecord& request, int32_t result);

// Forces the NUL terminators into the text buffers of a record about to be read; byExtra only
// when it is read as text.
void TerminateTexts(Dorv_Proto_t& proto, bool extraIsText);
