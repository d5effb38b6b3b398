// The login the Nexcore benchmarks post first, for the one device of their transport.
#pragma once

#include "INexcore.h"

#include <cstring>

// Fills in a login request made with the benchmark's own message code and tag.
inline void FillDeviceLogin(Dorv_Proto_t& login)
{
    std::strcpy(login.szDevId, "127.0.0.1");
    std::strcpy(login.szText, "admin");
    std::strcpy(login.szText + 6, "pass");
    std::strcpy(login.byExtra, "1");
    login.nParam2 = 1;
    login.nParam3 = 8000;
    login.nParam7 = 3;
    login.nParam8 = 1;
}
