#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

struct RecordAttribute;

// The small rules of the playback page: window keys, record-type codes and the
// descriptor of a play by time.
namespace playbackkeys {
// "device,channel,window", each a plain decimal number.
QString makeWindowKey(int deviceId, int channel, int window);
// Splits a key; false and nothing written for an empty or malformed key.
bool parseWindowKey(const QString& key, int& deviceId, int& channel, int& window);
// The code a device search sends for the panel's record-type choice.
int recordTypeCode(int recordType);
// A play-by-time descriptor from start to stop (seconds since 1970).
void fillByTimeDescriptor(RecordAttribute& record, int64_t start, int64_t stop);
// The sub stream is asked for when the grid shows more windows than the threshold.
int subStreamFlag(int windowCount, int threshold);
} // namespace playbackkeys
