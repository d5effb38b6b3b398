#include "LocalAddresses.h"

#include <QNetworkInterface>

QStringList localIpv4Addresses()
{
    QStringList out;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback() && !out.contains(ip.toString()))
                out.append(ip.toString());
        }
    }
    if (out.isEmpty())
        out.append(QStringLiteral("127.0.0.1"));
    return out;
}
