#pragma once
// The text a channel dragged from the device tree carries: 19 ASCII digits, group id,
// device id and channel number in six digits each, then the node type.

#include <QByteArray>

class QMimeData;

namespace EMapDragText {

extern const char kFormat[];

struct Channel {
    int deviceId = 0;
    int channel = 0;
    int nodeType = 0;
};

// False for anything but exactly 19 ASCII digits, whoever offered the drop.
bool parse(const QByteArray& text, Channel* out);
bool parse(const QMimeData* mime, Channel* out);

} // namespace EMapDragText
