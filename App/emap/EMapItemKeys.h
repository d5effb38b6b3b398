#pragma once
// The identity every e-map item carries in its Qt item data: the scene and the view find
// hot zones and channel icons only through these keys.

#include <QMetaType>

// Key 1 of an item: a map (a hot zone, or the map picture itself) or a channel icon.
enum MapNodeType : int {
    MapNodeNone = 0,
    MapNodeMap = 1,
    MapNodeChannel = 3,
};
Q_DECLARE_METATYPE(MapNodeType)

namespace EMapKey {
// Hot zone: the linked map's id. Icon: the id of its table_emap_device row.
constexpr int Id = 0;
// MapNodeType.
constexpr int Kind = 1;
// Hot zone and map picture: the parent map's id. Icon: the device id.
constexpr int Parent = 2;
constexpr int Device = 2;
// Icon: the channel number (from 1).
constexpr int Channel = 3;
// Icon: the name stored in its row.
constexpr int StoredName = 4;
// The label text given at construction.
constexpr int Label = 999;
} // namespace EMapKey
