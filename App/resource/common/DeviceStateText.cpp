#include "DeviceStateText.h"

#include <QCoreApplication>

namespace resource {

QString loginStateText(int loginState)
{
    const char* text = "Offline";
    switch (loginState) {
    case 1: text = "Online"; break;
    case -9998: text = "Offline/Wrong Passwd"; break;
    case -9930:
    case -9997: text = "Offline/Timeout"; break;
    case -9996: text = "Offline/Device is locked"; break;
    case -9995: text = "Offline/Join the blacklist"; break;
    case -9994: text = "Offline/System Busy"; break;
    default: break;
    }
    return QCoreApplication::translate("ManageDeviceTable", text);
}

QString loginFailureText(int result)
{
    const char* text = "Fail";
    switch (result) {
    case -9996: text = "Device is locked"; break;
    case -9930:
    case -9997: text = "Timeout"; break;
    case -9998: text = "Wrong Passwd"; break;
    case -9995: text = "Join the blacklist"; break;
    case -9994: text = "System busy"; break;
    default: break;
    }
    return QCoreApplication::translate("AddGateGuard", text);
}

} // namespace resource
