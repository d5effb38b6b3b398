/*
 * Builds and splits the text keys that tie a window to its device and channel, and supplies the
 * small values a search or a playback is started with. The functions share no state. makeWindowKey
 * and parseWindowKey must agree on order and separator, because bindings and record lists are read
 * back through the parser.
 */
#include "PlaybackKeys.h"

#include "ShellRecords.h"

#include <QDebug>
#include <QStringList>
#include <cstring>

namespace playbackkeys {

QString makeWindowKey(int deviceId, int channel, int window)
{
    return QStringLiteral("%1,%2,%3").arg(deviceId).arg(channel).arg(window);
}

bool parseWindowKey(const QString& key, int& deviceId, int& channel, int& window)
{
    if (key.isEmpty()) {
        qDebug() << "带解析的字符串数据非法！";
        return false;
    }
    const QStringList parts = key.split(QLatin1Char(','));
    if (parts.size() < 3)
        return false;
    bool ok1 = false, ok2 = false, ok3 = false;
    const int d = parts.first().toInt(&ok1);
    const int c = parts.at(1).toInt(&ok2);
    const int w = parts.last().toInt(&ok3);
    if (!ok1 || !ok2 || !ok3)
        return false;
    deviceId = d;
    channel = c;
    window = w;
    return true;
}

int recordTypeCode(int recordType)
{
    switch (recordType) {
    case 1: return 3;   // alarm video
    case 3: return 2;   // motion detection
    case 5: return 1;   // external alarm
    case 300: return 6; // intelligent alarm
    default: return 0;  // all
    }
}

void fillByTimeDescriptor(RecordAttribute& record, int64_t start, int64_t stop)
{
    record = RecordAttribute{}; // every member zero, as the block the library expects
    record.kind = 2;
    record.value2 = 1;
    record.value3 = 1;
    record.startTime = start;
    record.endTime = stop;
    record.value4 = static_cast<int32_t>(sizeof(RecordAttribute));
}

// The threshold itself still gives 0: with a threshold of 4, four windows give 0 and five give 1.
int subStreamFlag(int windowCount, int threshold) { return windowCount > threshold ? 1 : 0; }

} // namespace playbackkeys
