#pragma once

#include <QString>

#include <functional>

// Calls that the core makes into subsystems built later (alarm subscriptions, the message
// centre, sub-stations, plan-view bindings, the message box, the preset, plan-view and
// event databases). Each later subsystem fills its entry when it starts; an empty entry
// is skipped, or answers as noted, so the core runs on its own.
struct CoreServices
{
    // Alarm subscriptions: whether an alarm start (device id, channel from 1, alarm type,
    // alarm time text) is kept. Called on Nexcore's output thread. Empty: every alarm is
    // kept. This and the two removals below are filled by AlarmSubscribeManage.
    std::function<bool(int deviceId, int channel, int alarmType, const QString& time)> filterAlarm;
    // Alarm subscriptions changed (a save): the facade asks the filter again about alarms it
    // refused that still go on. Filled by CCommon while it exists; called on the saving thread.
    std::function<void()> subscriptionsChanged;
    // Alarm subscriptions: a removed device's subscriptions go.
    std::function<void(int deviceId)> dropDeviceSubscriptions;
    // Alarm subscriptions: a removed group's subscriptions go.
    std::function<void(int groupId)> dropGroupSubscriptions;
    // Message centre: pending alarms of this device are no longer dispatched (filled by
    // MessageCenter while it exists).
    std::function<void(int deviceId)> setIgnoredDevice;
    // Sub-stations: a removed device's video channels (1 to videoChannels) leave every
    // sub-station (filled by SlaveManage while it exists).
    std::function<void(int deviceId, int videoChannels)> dropSubStationLinks;
    // Plan views: a removed device leaves every monitor and plan-view binding.
    std::function<void(int deviceId)> removeDeviceFromAllBindings;
    // Plan-view database: a removed device's channel bindings go.
    std::function<void(int deviceId)> deleteChannelBindsByDevice;
    // Preset database: a removed device's preset points, preset binds and cruise paths go.
    std::function<void(int deviceId)> deletePresetDataByDevice;
    // Event database: a removed device's alarm media rows, then its alarm rows, go.
    std::function<void(int deviceId)> deleteAlarmDataByDevice;
    // Modal message box with the OK button and the default title; returns when closed.
    // Empty: the text goes to the debug stream.
    std::function<void(const QString& text)> showMessage;
};

// The one set of entries of the process.
CoreServices& coreServices();
