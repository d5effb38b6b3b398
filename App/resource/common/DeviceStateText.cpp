#include "DeviceStateText.h"

#include <QCoreApplication>

namespace resource {

QString loginStateText(int loginState)
{
    const char* text = QT_TRANSLATE_NOOP("ManageDeviceTable", "Offline");
    switch (loginState) {
    case 1: text = QT_TRANSLATE_NOOP("ManageDeviceTable", "Online"); break;
    case -9998: text = QT_TRANSLATE_NOOP("ManageDeviceTable", "Offline/Wrong Passwd"); break;
    case -9930:
    case -9997: text = QT_TRANSLATE_NOOP("ManageDeviceTable", "Offline/Timeout"); break;
    case -9996: text = QT_TRANSLATE_NOOP("ManageDeviceTable", "Offline/Device is locked"); break;
    case -9995: text = QT_TRANSLATE_NOOP("ManageDeviceTable", "Offline/Join the blacklist"); break;
    case -9994: text = QT_TRANSLATE_NOOP("ManageDeviceTable", "Offline/System Busy"); break;
    default: break;
    }
    return QCoreApplication::translate("ManageDeviceTable", text);
}

QString loginFailureText(int result)
{
    const char* text = QT_TRANSLATE_NOOP("AddGateGuard", "Fail");
    switch (result) {
    case -9996: text = QT_TRANSLATE_NOOP("AddGateGuard", "Device is locked"); break;
    case -9930:
    case -9997: text = QT_TRANSLATE_NOOP("AddGateGuard", "Timeout"); break;
    case -9998: text = QT_TRANSLATE_NOOP("AddGateGuard", "Wrong Passwd"); break;
    case -9995: text = QT_TRANSLATE_NOOP("AddGateGuard", "Join the blacklist"); break;
    case -9994: text = QT_TRANSLATE_NOOP("AddGateGuard", "System busy"); break;
    default: break;
    }
    return QCoreApplication::translate("AddGateGuard", text);
}

} // namespace resource
