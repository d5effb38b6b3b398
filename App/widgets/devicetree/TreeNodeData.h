#pragma once

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>

// One node of a device tree, passed by value in queued signals.
struct TreeNodeData
{
    int nodeType = 0; // 0 group, 1 video channel, 2 alarm input, 3 video output, 4 device
    QString name;
    int groupId = 0;
    int deviceId = 0;
    int channel = 0; // counted from 1; 0 in device and group nodes
};

inline bool operator==(const TreeNodeData& a, const TreeNodeData& b)
{
    return a.nodeType == b.nodeType && a.name == b.name && a.groupId == b.groupId && a.deviceId == b.deviceId &&
           a.channel == b.channel;
}
inline bool operator!=(const TreeNodeData& a, const TreeNodeData& b) { return !(a == b); }

// The state of one channel as the device trees show it.
enum E_CHANNEL_STATE : int {
    CHANNEL_STATE_OFFLINE = 0,
    CHANNEL_STATE_ONLINE = 1,
    CHANNEL_STATE_TALK = 2,
    CHANNEL_STATE_PLAY = 3,
    CHANNEL_STATE_RECORD = 4,
    CHANNEL_STATE_INMAP = 5,
};

Q_DECLARE_METATYPE(TreeNodeData)
Q_DECLARE_METATYPE(QList<TreeNodeData>)
Q_DECLARE_METATYPE(E_CHANNEL_STATE)

// Registers the tree's queued-signal types; idempotent, called by every tree's constructor.
void registerTreeNodeMetaTypes();
