#include "CCommon.h"

int CCommon::LoginSaas(const char* account, const char* password)
{
    if (!account || !password || !nexcore) {
        return 0;
    }
    return nexcore->LoginCloudAccount(account, password);
}

int CCommon::LogoutSaas(int accountHandle)
{
    return nexcore ? nexcore->LogoutCloudAccount(accountHandle) : 0;
}
