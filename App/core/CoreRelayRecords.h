#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// Records of two facade signals that only relay between pages: the cloud device login
// states and a device that announced itself to the registration server. The facade itself
// fills neither.
struct LoginVantorDeviceInfo
{
    QString serial;
    int loginState = 0; // 1 logged in
};

struct QuarrowDev
{
    QString serial;
    QString address;
    int port = 0;
};

Q_DECLARE_METATYPE(LoginVantorDeviceInfo)
Q_DECLARE_METATYPE(QuarrowDev)
