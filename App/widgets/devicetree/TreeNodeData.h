#pragma once

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>

#include "records/ChannelState.h"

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


Q_DECLARE_METATYPE(TreeNodeData)
Q_DECLARE_METATYPE(QList<TreeNodeData>)

// Registers the tree's queued-signal types; idempotent, called by every tree's constructor.
void registerTreeNodeMetaTypes();
