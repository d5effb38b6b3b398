#pragma once

#include "FixedTextQt.h"
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstring>

// The byte blocks the decoder node dialog exchanges with a master decoder through the
// data-logic library (native byte order, NUL-terminated texts in fixed fields).

struct NvdSearchRecord {       // one decoder found by the master (message 1004)
    char mac[40];
    char ip[256];
    int32_t port;
    int32_t webPort;
    char devType[32];
    char nodeId[64];
};
static_assert(sizeof(NvdSearchRecord) == 400, "search record layout");

struct NvdLinkBlock {          // the node to link (message 1005, action 1)
    char ip[256];
    int32_t port;
    int32_t webPort;
    char user[16];
    char pass[16];
    char reserved[64];
};
static_assert(sizeof(NvdLinkBlock) == 360, "link block layout");

struct NvdNodeStatus {         // one node of the master's own list (message 1006)
    char nodeId[48];
    int32_t status;
    char ip[256];
    int32_t port;
    int32_t webPort;
    char text[16];
};
static_assert(sizeof(NvdNodeStatus) == 332, "node status layout");

struct NvdNodeStatusList {
    static constexpr int kCapacity = 64;
    int32_t count;
    NvdNodeStatus nodes[kCapacity];
};
static_assert(sizeof(NvdNodeStatusList) == 21252, "node list layout");

namespace nvd {

constexpr int kSearchCapacity = 200;
constexpr int kSearchMessage = 1004;
constexpr int kModifyMessage = 1005;
constexpr int kNodeListMessage = 1006;

// A fixed text field as a string (stops at the first NUL or the field's end).
template <size_t N>
QString text(const char (&field)[N])
{
    return QString::fromLocal8Bit(field, static_cast<int>(strnlen(field, N)));
}
// Writes the text into the cleared field in the local 8-bit code page, cut at a character
// boundary to leave its terminator.
template <size_t N>
void setText(char (&field)[N], const QString& value)
{
    fixedtext::put(field, value.toLocal8Bit());
}

// The Status texts of a link reply and of a node's status code.
QString linkResultText(int result);
QString nodeStatusText(int status);

// The node list of a 1006 reply as kept: in order, at most 64, an entry whose node id or
// whose address and port repeat an earlier one dropped.
void keepDistinctNodes(const NvdNodeStatusList& reply, NvdNodeStatusList& kept);

} // namespace nvd
