#pragma once

#include <QFont>
#include <QString>

// The client core's channel-key and text helpers, as the shared widgets use them.
namespace svc {

// deviceId * 10000 + channel * 10 + kind.
inline int makeChannelKey(int deviceId, int channel, int kind)
{
    return kind + (deviceId * 1000 + channel) * 10;
}

inline void splitChannelKey(int key, int& deviceId, int& channel, int& kind)
{
    deviceId = key / 10000;
    channel = (key % 10000) / 10;
    kind = key % 10;
}

// The text unchanged when it fits width pixels in font, else elided at its right end.
QString elideText(const QFont& font, const QString& text, int width);

} // namespace svc
