/*
 * Keeps the channel nodes' icons, and for video channels their texts, in step with device and
 * playback state. A state report enters through slotChannelStateChange, while the two refresh
 * methods work the state out anew from the device's login state in the registry and from
 * signalGetPlayState. That signal is a question: it hands out an empty map, which is read as soon
 * as the emit returns, so a receiver has to fill it during the call. The answers go through
 * strongestPlayState, which picks one state, and then stateIcon, which picks the picture.
 */
#include "DeviceTree.h"

#include "DeviceTreeWalk.h"
#include "services/DeviceRegistry.h"

#include <QHash>

// An empty map, or one with none of the three states, gives CHANNEL_STATE_ONLINE, so a channel
// that no window shows gets its plain icon. With window 1 playing and window 3 talking the result
// is CHANNEL_STATE_TALK.
E_CHANNEL_STATE DeviceTree::strongestPlayState(const QMap<int, E_CHANNEL_STATE>& playStates)
{
    // The map is keyed by window: a channel shown in several windows takes the strongest
    // of their states (recording before talk before playing).
    bool talk = false, play = false;
    for (E_CHANNEL_STATE state : playStates) {
        // Nothing outranks recording, so the search can stop here; talk must wait for the end
        // because a later window may still be recording.
        if (state == CHANNEL_STATE_RECORD)
            return CHANNEL_STATE_RECORD;
        talk = talk || state == CHANNEL_STATE_TALK;
        play = play || state == CHANNEL_STATE_PLAY;
    }
    return talk ? CHANNEL_STATE_TALK : play ? CHANNEL_STATE_PLAY : CHANNEL_STATE_ONLINE;
}

QIcon DeviceTree::stateIcon(int kind, E_CHANNEL_STATE state) const
{
    switch (static_cast<int>(state)) {
    // Alarm inputs (kind 2) look the same offline and online; the other kinds change picture.
    case CHANNEL_STATE_OFFLINE: return kind == 2 ? m_iconAlarm : m_iconChannelOffline;
    case CHANNEL_STATE_ONLINE: return kind == 2 ? m_iconAlarm : m_iconChannel;
    case CHANNEL_STATE_TALK: return m_iconTalk;
    case CHANNEL_STATE_PLAY: return m_iconPlay;
    case CHANNEL_STATE_RECORD: return m_iconRecord;
    case CHANNEL_STATE_INMAP: return m_iconInMap;
    default: return m_iconChannel;
    }
}

void DeviceTree::slotChannelStateChange(int nDev, int nWay, E_CHANNEL_STATE nState)
{
    // Of the modes isDeviceMode accepts, only 4 goes on to touch the nodes.
    if (isDeviceMode(m_displayMode) && m_displayMode != 4)
        return;
    // Asked once before the walk, since the answer is the same for every node of this channel. The
    // reported play state alone is not enough: another window may be recording the same channel,
    // and that has to win.
    QMap<int, E_CHANNEL_STATE> playStates;
    if (nWay > 0 && nState == CHANNEL_STATE_PLAY)
        emit signalGetPlayState(nDev, nWay, playStates);
    svc::DeviceRecord device;
    const bool online = m_registry->deviceInfo(nDev, device) && device.loginState == 1;

    forEachChannel([&](QTreeWidgetItem* node) {
        const TreeNodeData record = nodeData(node);
        if (record.deviceId != nDev)
            return;
        // This stands before the channel test, so a report about one channel renews the names of
        // all the device's video nodes. An empty reported name leaves the present text alone.
        if (online && record.nodeType == 1) {
            const QString reported = device.channelName(record.channel);
            if (!reported.isEmpty()) {
                node->setText(0, reported);
                node->setToolTip(0, reported);
            }
        }
        // Channel -1 means the whole device: each of its channel nodes takes the state as
        // reported, without asking the windows.
        if (nWay == -1) {
            node->setIcon(0, stateIcon(record.nodeType, nState));
            return;
        }
        if (record.channel != nWay)
            return;
        // Channel numbers are shared between kinds, so alarm input 3 also matches a report for
        // channel 3. Talk, record and play must therefore be limited to video nodes.
        if (nState == CHANNEL_STATE_TALK || nState == CHANNEL_STATE_RECORD) {
            if (record.nodeType == 1)
                node->setIcon(0, nState == CHANNEL_STATE_TALK ? m_iconTalk : m_iconRecord);
        } else if (nState == CHANNEL_STATE_PLAY) {
            if (record.nodeType == 1) {
                node->setIcon(0, stateIcon(record.nodeType, strongestPlayState(playStates)));
            }
        } else {
            node->setIcon(0, stateIcon(record.nodeType, nState));
        }
    });

    // The walk above may have replaced the map picture of a placed channel, so in this mode all
    // placed channels get it back afterwards.
    if (m_displayMode == 11) {
        const QMap<int, QList<int>> onMaps = m_registry->mapDevices();
        for (auto it = onMaps.constBegin(); it != onMaps.constEnd(); ++it)
            for (int channel : it.value())
                refreshChannelStates(it.key(), channel, true);
    }
}

void DeviceTree::refreshChannelStates(int deviceId, int channel, bool onMap)
{
    svc::DeviceRecord device;
    // With onMap set the registry is not asked at all, because the map picture is shown whatever
    // the login state.
    const bool online = !onMap && m_registry->deviceInfo(deviceId, device) && device.loginState == 1;
    forEachChannel([&](QTreeWidgetItem* node) {
        const TreeNodeData record = nodeData(node);
        if (record.deviceId != deviceId || record.channel != channel)
            return;
        if (onMap) {
            node->setIcon(0, m_iconInMap);
        } else if (online) {
            QMap<int, E_CHANNEL_STATE> playStates;
            emit signalGetPlayState(deviceId, channel, playStates);
            node->setIcon(0, stateIcon(record.nodeType, strongestPlayState(playStates)));
        } else {
            node->setIcon(0, stateIcon(record.nodeType, CHANNEL_STATE_OFFLINE));
        }
    });
}

void DeviceTree::refreshAllChannelStates()
{
    QHash<int, bool> onlineById; // one registry lookup per device, not per channel
    forEachChannel([&](QTreeWidgetItem* node) {
        const TreeNodeData record = nodeData(node);
        auto it = onlineById.find(record.deviceId);
        if (it == onlineById.end()) {
            svc::DeviceRecord device;
            // A device the registry does not know is stored as offline, so it too is looked up
            // just once. The insert returns the new entry, which leaves the iterator valid for the
            // test below on both paths.
            it = onlineById.insert(record.deviceId,
                                   m_registry->deviceInfo(record.deviceId, device) && device.loginState == 1);
        }
        if (it.value()) {
            QMap<int, E_CHANNEL_STATE> playStates;
            emit signalGetPlayState(record.deviceId, record.channel, playStates);
            node->setIcon(0, stateIcon(record.nodeType, strongestPlayState(playStates)));
        } else {
            node->setIcon(0, stateIcon(record.nodeType, CHANNEL_STATE_OFFLINE));
        }
    });
}
