#include "CCommon.h"

int CCommon::LoginSaas(const char* /*account*/, const char* /*password*/)
{
    return 0;
}

int CCommon::LogoutSaas(int /*accountHandle*/)
{
    return 0;
}
