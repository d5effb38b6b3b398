#pragma once

#include <QString>

struct DeviceRecord;
struct EventDBInfo;

// Texts of an alarm record shared by the cards, the handling form and the history table.
namespace EventTexts {

// The device's name for a video channel (counted from 1), read as local 8-bit text; empty for
// a channel number out of range. A name the device filled to all 64 bytes has no terminator,
// so the read stops at the entry's end instead of running into the next channel's name.
QString channelName(const DeviceRecord& device, int channel);
// The channel's own name when the device is registered and names it (and the alarm is not
// a device-offline alarm), else the description of the event-plan manager.
QString channelText(const EventDBInfo& record);
// The device's name, or its id when it is not registered or has no name.
QString deviceText(int deviceId);
// For e-mail: the channel's name when the device is registered, online and names it, else
// the channel number.
QString mailChannelText(const EventDBInfo& record);
QString mailDeviceName(int deviceId);
// "Disposed", "Ignored", "Alarm Receipt" or "Not Receipt".
QString disposeText(int dealresult);
// The category column: the type name, with " - " and the subtype's name for a subtype above 50.
QString categoryText(const EventDBInfo& record);

} // namespace EventTexts
