#pragma once
// "db_emap.db" on the connection of the same name: electronic maps with their hot zones
// and the channel icons placed on them. Deleting a map removes its picture file only when
// the file lies under the map folder the program owns.

#include "EmapRecords.h"
#include "SqlConnection.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>

class SqlEmapDatabase
{
public:
    static const char kFileName[];

    static SqlEmapDatabase *instance();
    static void release();

    // The folder that holds the map pictures; a relative folder lies in the database
    // folder. Default: "mapimg".
    static void setMapFolder(const QString &folder);
    static QString mapFolder();
    // A map's url names its picture as "mapimg/<file name>". Rows arrive from other
    // installations (configuration archives) with absolute or foreign paths: only the file
    // name counts, and it is always looked up in the map folder.
    static QString storedUrl(const QString &fileName);
    static QString picturePath(const QString &url);

    bool open(const QString &fileName = QString());
    void close();
    bool isOpen() const;

    static QStringList tableStatements();

    bool addMap(MapDBInfo *map);
    bool updateMap(const MapDBInfo &map);
    bool deleteMaps(const MapDBInfo &filter);
    int queryMaps(const MapDBInfo &filter, MapDBInfo **maps, int *count);
    static bool freeMaps(MapDBInfo *maps, int count);
    bool hasMapName(const MapDBInfo &map);

    bool addMapDevice(MapDevDBInfo *icon);
    bool updateMapDevice(const MapDevDBInfo &icon);
    bool deleteMapDevices(const MapDevDBInfo &filter);
    int queryMapDevicesOfMap(int mapId, MapDevDBInfo **icons);
    static bool freeMapDevices(MapDevDBInfo *icons, int count);
    bool hasMapDevice(const MapDevDBInfo &icon);

    QMap<int, QList<int>> getMapDevices();
    QSet<int> getMapDeviceHash(int deviceId, int channel);

private:
    SqlEmapDatabase();
    ~SqlEmapDatabase();

    SqlConnection m_connection;
};
