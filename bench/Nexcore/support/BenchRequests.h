// The requests the Nexcore benchmarks post, all for the one device of their transport.
#pragma once

#include "INexcore.h"

#include <cstring>

// A request with its message code and tag, addressed to device "1".
inline Dorv_Proto_t Record(int32_t code, int32_t tag)
{
    Dorv_Proto_t r;
    std::memset(&r, 0, sizeof r);
    r.nMsgId = code;
    r.nParam1 = tag;
    std::strcpy(r.szDevId, "1");
    return r;
}

// The login of that device, the first request of every benchmark.
inline Dorv_Proto_t LoginRecord(int32_t tag)
{
    Dorv_Proto_t login = Record(LOT_DataCenter_LoginDevice, tag);
    std::strcpy(login.szDevId, "127.0.0.1");
    std::strcpy(login.szText, "admin");
    std::strcpy(login.szText + 6, "pass");
    std::strcpy(login.byExtra, "1");
    login.nParam2 = 1;
    login.nParam3 = 8000;
    login.nParam7 = 3;
    login.nParam8 = 1;
    return login;
}
