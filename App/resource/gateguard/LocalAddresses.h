#pragma once

#include <QStringList>

// The IPv4 addresses of this machine's interfaces that are up (loopback left out), in
// interface order; "127.0.0.1" when there is none. The host name is not asked: on Debian
// it resolves to 127.0.1.1, on which no terminal can reach us.
QStringList localIpv4Addresses();
