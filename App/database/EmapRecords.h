#pragma once
// Electronic maps and the channel icons placed on them: plain records, copied bytewise
// and passed in queued signals.

#include <QMetaType>

#include <cstdint>
#include <type_traits>

struct MapDBInfo {
    int32_t id = 0;
    char name[64] = {};  // unique among all maps
    char url[512] = {};  // path of the map picture
    int32_t parent = -1; // map this hot zone sits on; 0 top level; -1 no condition in a filter
    double posx = 0;
    double posy = 0;
    char mark[256] = {};
};

struct MapDevDBInfo {
    int32_t id = 0;
    char name[64] = {}; // unique on its map
    int32_t devid = 0;
    int32_t chanid = 0;
    int32_t mapid = 0;
    double posx = 0;
    double posy = 0;
    char mark[256] = {};
};

static_assert(std::is_trivially_copyable<MapDBInfo>::value, "copied bytewise");
static_assert(std::is_trivially_copyable<MapDevDBInfo>::value, "copied bytewise");

Q_DECLARE_METATYPE(MapDBInfo)
Q_DECLARE_METATYPE(MapDevDBInfo)
