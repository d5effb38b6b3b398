// Registers simulated hik devices in the program's device database the way the resource
// page stores them (passwords sealed by the installation's key), with all their channels
// in one group. Usage: register_devices <work folder> <group name> <device spec>...
// where a device spec is "id:name:port:channels:password". The key folder comes from
// XDG_CONFIG_HOME as in the program.
#include "DatabaseFolder.h"
#include "DeviceRecords.h"
#include "SqlDeviceDatabase.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: register_devices <work folder> <group name> id:name:port:channels:password...\n");
        return 2;
    }
    DatabaseFolder::setPath(args.at(1));
    SqlDeviceDatabase* db = SqlDeviceDatabase::instance();
    if (!db->open()) {
        std::fprintf(stderr, "the device database cannot be opened\n");
        return 1;
    }
    GroupRecord group;
    group.groupId = 1;
    group.name = args.at(2);
    group.GroupType = 1;
    for (int i = 3; i < args.size(); ++i) {
        const QStringList f = args.at(i).split(QLatin1Char(':'));
        if (f.size() != 5) {
            std::fprintf(stderr, "bad device spec %s\n", qPrintable(args.at(i)));
            return 2;
        }
        DeviceRecord d;
        d.deviceId = f.at(0).toInt();
        d.name = f.at(1);
        d.ip = QStringLiteral("127.0.0.1");
        d.port = f.at(2).toInt();
        d.user = QStringLiteral("admin");
        d.passwd = f.at(4);
        d.myGroup = 1;
        d.seqNum = QStringLiteral("SIM-%1").arg(d.deviceId);
        d.manufactory = 3;
        d.addingMode = 1;
        d.devclass = 1;
        d.videoInNum = f.at(3).toInt();
        db->addDevice(d);
        for (int c = 1; c <= d.videoInNum; ++c) {
            ChannelRecord ch;
            ch.myGroup = 1;
            ch.name = QStringLiteral("%1 C%2").arg(d.name).arg(c);
            ch.myDevice = d.deviceId;
            ch.waynum = c;
            ch.style = 1;
            group.channels[d.deviceId].append(ch);
        }
    }
    db->addGroup(group, true);
    db->close();
    SqlDeviceDatabase::release();
    std::printf("registered %d devices\n", static_cast<int>(args.size() - 3));
    return 0;
}
