// Decoder and video-wall calls of the simulated qx decoders: each call is recorded, and the
// decoder keeps what the calls change (linked nodes, windows and their channels, scenes), so
// that the matching query reads it back.
#include "QxSimState.h"

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <string>

namespace qxsim {
namespace {

// The frame around the decoder calls in this file. It locks the mutex, finds the device, refuses
// other kinds, runs body and only then records the call, so a failed call leaves no line in the
// log. A body that returns false must have set the error through Fail itself, and it must not
// lock, since it runs under the mutex.
template <typename Fn>
QXBOOL Decoder(int32_t login, const std::string& call, Fn body)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    Device* device = sdk.DeviceOfLogin(login);
    if (!device)
        return 0;
    if (device->cfg.kind != DeviceKind::Decoder)
        return Fail(QXNET_ERR_UNSUPPORTED);
    if (!body(*device))
        return 0;
    sdk.Record(device, call);
    Succeed();
    return 1;
}

// Puts a space before each value, so the result can be appended straight to a call name: Args({1,
// 5}) gives " 1 5".
std::string Args(std::initializer_list<intptr_t> values)
{
    std::string text;
    for (intptr_t v : values)
        text += " " + std::to_string(v);
    return text;
}

// The sources of a polling list (a count, then entries of 35,208 bytes: window index at 0,
// channel index at 12, address at 28, port at 156), for the call log. Account texts of the
// entries (user, password) are never written.
std::string SourcesOf(const void* list)
{
    const auto* bytes = static_cast<const uint8_t*>(list);
    int32_t count;
    std::memcpy(&count, bytes, 4);
    // The count comes from the caller's memory, so it is held within 0 to 36 before it steers the
    // loop: 50 reads 36 entries and -1 reads none. The log shows the limited number.
    count = std::max(0, std::min(count, 36));
    std::string text = " count=" + std::to_string(count);
    for (int32_t i = 0; i < count; ++i) {
        // Entry 0 starts at byte 4 and entry 1 at 4 + 35208 = 35212. The product is formed in
        // size_t. The words are fetched with memcpy because the block carries no promise of
        // alignment, and strnlen keeps the address within its field when it has no terminator.
        const uint8_t* entry = bytes + 4 + static_cast<size_t>(i) * 35208;
        int32_t channel, port;
        std::memcpy(&channel, entry + 12, 4);
        std::memcpy(&port, entry + 156, 4);
        const char* address = reinterpret_cast<const char*>(entry + 28);
        text += " source=" + std::string(address, strnlen(address, 127)) + ":" + std::to_string(port) +
                "/" + std::to_string(channel);
    }
    return text;
}

} // namespace
} // namespace qxsim

using namespace qxsim;

namespace qxsim {
namespace {

// Words go through memcpy, here and in WordAt, because the caller's block need not be aligned for
// an int32. The byte order is the machine's own.
void PutWord(uint8_t* at, int32_t value)
{
    std::memcpy(at, &value, 4);
}

int32_t WordAt(const uint8_t* at)
{
    int32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

// A text into a fixed field, cut to leave its terminator.
void PutText(uint8_t* field, size_t size, const std::string& text)
{
    // Clearing the field first leaves no remains of an earlier text behind the new one. size must
    // be at least 1, as size - 1 is the limit: a text of 20 characters into 16 bytes keeps 15.
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// Reads up to the first zero or the end of the field, so a text that fills its field without a
// terminator is read whole and not beyond.
std::string TextAt(const uint8_t* field, size_t size)
{
    const char* text = reinterpret_cast<const char*>(field);
    return std::string(text, strnlen(text, size));
}

// The pointer leads into the linked vector, so it holds only until a node is added or removed, and
// only while the mutex is held.
const LinkedNode* LinkedById(const Device& device, const std::string& id)
{
    for (const LinkedNode& n : device.wall.linked)
        if (n.id == id)
            return &n;
    return nullptr;
}

// A decoder output is counted from 1; the device file's channels are its outputs.
bool ValidOutput(const Device& device, intptr_t output)
{
    // The maximum with 1 gives a decoder that names no channels a single output. With 4 channels,
    // outputs 1 to 4 pass, and 0 and 5 do not.
    return output >= 1 && output <= std::max(1, device.cfg.channels);
}

// The window of an output, or null with the error set.
DecoderWindow* WindowOf(Device& device, intptr_t output, intptr_t id)
{
    // Window ids come from one counter for the whole device, so the id alone finds the window. The
    // output is compared as well: a window that exists on output 2 is not found when output 1 is
    // asked for.
    auto it = device.wall.windows.find(static_cast<int32_t>(id));
    if (it == device.wall.windows.end() || it->second.output != output) {
        Fail(QXNET_ERR_NOT_FOUND);
        return nullptr;
    }
    return &it->second;
}

bool ValidRect(const int32_t* rect)
{
    // The first two numbers may be 0, the last two must be positive: {0, 0, 1, 1} passes and {0,
    // 0, 0, 5} does not. There is no upper limit here.
    return rect[0] >= 0 && rect[1] >= 0 && rect[2] > 0 && rect[3] > 0;
}

// The scene name a scene call names (at most 255 bytes); false when there is none.
bool SceneName(intptr_t text, std::string* name)
{
    // The call carries the name as an integer that holds a pointer. A null pointer and an empty
    // text both count as no name, so no scene is ever kept under an empty key.
    const char* p = reinterpret_cast<const char*>(text);
    if (!p)
        return false;
    *name = std::string(p, strnlen(p, 255));
    return !name->empty();
}

} // namespace
} // namespace qxsim

// a3 > 0: the node search, up to a3 records of the decoders on the network into a2, their
// count into the int32 at a4. a3 = 0: the linked-node list into a2.
QXNET_API QXBOOL QXNET_SearchDecodeNode(int32_t login, intptr_t a2, intptr_t a3, intptr_t a4, int32_t)
{
    QXSIM_ENTER(0);
    // The count pointer is needed only for the search form, so the list form may leave a4 at 0.
    if (!a2 || a3 < 0 || (a3 > 0 && !a4))
        return Fail(QXNET_ERR_PARAMETER);
    auto* out = reinterpret_cast<uint8_t*>(a2);
    if (a3 > 0)
        return Decoder(login, "SearchDecodeNode search capacity=" + std::to_string(a3), [&](Device& device) {
            // The count reported is the number of records written, not of nodes present: five
            // nodes with a capacity of 3 give three records and the count 3.
            const size_t count = std::min(device.cfg.nodes.size(), static_cast<size_t>(a3));
            for (size_t i = 0; i < count; ++i) {
                const DecoderNodeConfig& node = device.cfg.nodes[i];
                uint8_t* r = out + i * wall::kSearchRecordBytes;
                std::memset(r, 0, wall::kSearchRecordBytes);
                PutText(r, 40, node.mac);
                PutText(r + wall::kSearchIpAt, 256, node.address);
                PutWord(r + wall::kSearchPortAt, node.port);
                PutWord(r + wall::kSearchWebPortAt, node.webPort);
                PutText(r + wall::kSearchTypeAt, 32, node.type);
                // A linked node refers to its configuration by index, and this is the match made
                // here. The id field stays empty for a node that is not linked, which is how a
                // reader of the search tells the two apart.
                const LinkedNode* linked = nullptr;
                for (const LinkedNode& n : device.wall.linked)
                    if (n.node == i)
                        linked = &n;
                PutText(r + wall::kSearchNodeIdAt, 64, linked ? linked->id : std::string());
            }
            *reinterpret_cast<int32_t*>(a4) = static_cast<int32_t>(count);
            return true;
        });
    return Decoder(login, "SearchDecodeNode list", [&](Device& device) {
        // Clears the full list size whatever the number of nodes, so the caller's buffer must hold
        // kNodeListBytes. The count stands at 0 and the records follow from byte 4.
        std::memset(out, 0, wall::kNodeListBytes);
        const size_t count = std::min(device.wall.linked.size(), wall::kNodeListCapacity);
        PutWord(out, static_cast<int32_t>(count));
        for (size_t i = 0; i < count; ++i) {
            const LinkedNode& n = device.wall.linked[i];
            const DecoderNodeConfig& node = device.cfg.nodes[n.node];
            uint8_t* r = out + 4 + i * wall::kNodeRecordBytes;
            PutText(r, 48, n.id);
            PutWord(r + wall::kNodeStatusAt, 0); // on line
            PutText(r + wall::kNodeIpAt, 256, node.address);
            PutWord(r + wall::kNodePortAt, node.port);
            PutWord(r + wall::kNodeWebPortAt, node.webPort);
        }
        return true;
    });
}

// Links the node a link block names. Node errors: 2 a wrong user or password, 5 no decoder at
// that address, 6 linked already; the linked node's id comes back in the text.
QXNET_API QXBOOL QXNET_AddDecodeNode(int32_t login, intptr_t node, char* text, int32_t length, int32_t* nodeError,
                                     int32_t)
{
    QXSIM_ENTER(0);
    // Cleared before the argument check, so a call that fails on its arguments does not leave an
    // old node error behind.
    if (nodeError)
        *nodeError = 0;
    if (!node || !text || length <= 0)
        return Fail(QXNET_ERR_PARAMETER);
    const auto* block = reinterpret_cast<const uint8_t*>(node);
    const std::string address = TextAt(block, 256);
    const int32_t port = WordAt(block + wall::kLinkPortAt);
    const std::string user = TextAt(block + wall::kLinkUserAt, 16);
    const std::string password = TextAt(block + wall::kLinkPasswordAt, 16);
    int32_t error = 0;
    // The logged text holds the address and port only; the user and password from the link block
    // stay out of it.
    const QXBOOL ok = Decoder(login, "AddDecodeNode " + address + ":" + std::to_string(port), [&](Device& device) {
        // The list's size serves as the mark for not found, since no valid index can equal it.
        size_t found = device.cfg.nodes.size();
        for (size_t i = 0; i < device.cfg.nodes.size(); ++i)
            if (device.cfg.nodes[i].address == address && device.cfg.nodes[i].port == port)
                found = i;
        if (found == device.cfg.nodes.size())
            error = 5;
        else if (device.cfg.nodes[found].user != user || device.cfg.nodes[found].password != password)
            error = 2;
        // Runs last and overrides the account check: a node that is linked already gives 6 even
        // when the password is wrong. It cannot replace a 5, because no linked node has the
        // not-found index.
        for (const LinkedNode& n : device.wall.linked)
            if (n.node == found)
                error = 6;
        // The call returns 1 and is logged although nothing was linked, so a caller must read
        // nodeError as well. The other way round, when the call itself fails the node error stays
        // 0 and the last error holds the reason.
        if (error)
            return true; // the call went through; the node error says why nothing was linked
        LinkedNode linked;
        // Neither removing a node nor a reset turns the counter back, so an id is not given out
        // twice: a node that is unlinked and linked again moves from NODE-1 to NODE-2, if the
        // counter stood at 1.
        linked.id = "NODE-" + std::to_string(device.wall.nextNode++);
        linked.node = found;
        device.wall.linked.push_back(linked);
        std::snprintf(text, static_cast<size_t>(length), "%s", linked.id.c_str());
        return true;
    });
    if (nodeError)
        *nodeError = error;
    return ok;
}

QXNET_API QXBOOL QXNET_DelDecodeNode(int32_t login, const char* text)
{
    QXSIM_ENTER(0);
    if (!text)
        return Fail(QXNET_ERR_PARAMETER);
    const std::string id(text, strnlen(text, 255));
    return Decoder(login, "DelDecodeNode " + id, [&](Device& device) {
        auto& linked = device.wall.linked;
        // Only the link is removed. The node stays in the device's configuration, still shows in a
        // search and can be linked again.
        const auto it = std::find_if(linked.begin(), linked.end(), [&](const LinkedNode& n) { return n.id == id; });
        if (it == linked.end())
            return Fail(QXNET_ERR_NOT_FOUND);
        linked.erase(it);
        return true;
    });
}

QXNET_API QXBOOL QXNET_ResetDecodeNode(int32_t login, int32_t a, int32_t b)
{
    QXSIM_ENTER(0);
    // The two numbers go into the log only; each linked node is dropped whatever they are.
    return Decoder(login, "ResetDecodeNode" + Args({a, b}), [](Device& device) {
        device.wall.linked.clear();
        return true;
    });
}

// The state of one linked node: the record's node id given, the rest of the record filled.
QXNET_API QXBOOL QXNET_GetNodeState(int32_t login, intptr_t out, int32_t)
{
    QXSIM_ENTER(0);
    if (!out)
        return Fail(QXNET_ERR_PARAMETER);
    auto* record = reinterpret_cast<uint8_t*>(out);
    // The id is both input and part of the result, so the clearing below starts at byte 48 and
    // leaves it standing. The caller's buffer must hold a full node record.
    const std::string id = TextAt(record, 48);
    return Decoder(login, "GetNodeState " + id, [&](Device& device) {
        const LinkedNode* n = LinkedById(device, id);
        if (!n)
            return Fail(QXNET_ERR_NOT_FOUND);
        const DecoderNodeConfig& node = device.cfg.nodes[n->node];
        std::memset(record + 48, 0, wall::kNodeRecordBytes - 48);
        PutWord(record + wall::kNodeStatusAt, 0);
        PutText(record + wall::kNodeIpAt, 256, node.address);
        PutWord(record + wall::kNodePortAt, node.port);
        PutWord(record + wall::kNodeWebPortAt, node.webPort);
        return true;
    });
}

// Makes a body for Decoder that stores one value under a text key. Key and value are worked out
// when the body runs, so under the mutex and only for a device that was accepted. The lambda
// captures by reference, which is sound only because Decoder calls it before it returns.
#define QXSIM_KEEP(name, key, value)                                                           \
    [&](Device& device) {                                                                       \
        device.decoderValues[key] = (value);                                                    \
        return true;                                                                            \
    }

QXNET_API QXBOOL QXNET_GetVideoOutCfg(int32_t login, intptr_t block, int32_t)
{
    QXSIM_ENTER(0);
    // The null check sits inside the body, so a wrong login or a device that is no decoder is
    // reported ahead of it. Fail is reached only for a null block, and its false result then
    // becomes the body's.
    return Decoder(login, "GetVideoOutCfg", [&](Device&) { return block != 0 || Fail(QXNET_ERR_PARAMETER); });
}

QXNET_API QXBOOL QXNET_SetVideoOutCfg(int32_t login, intptr_t block, int32_t)
{
    QXSIM_ENTER(0);
    return Decoder(login, "SetVideoOutCfg", [&](Device&) { return block != 0 || Fail(QXNET_ERR_PARAMETER); });
}

QXNET_API QXBOOL QXNET_VideoOutShowName(int32_t login, intptr_t a, uint8_t show)
{
    QXSIM_ENTER(0);
    return Decoder(login, "VideoOutShowName" + Args({a, show}), [&](Device& device) {
        if (!ValidOutput(device, a))
            return Fail(QXNET_ERR_CHANNEL);
        device.wall.showNames[static_cast<int32_t>(a)] = show != 0;
        return true;
    });
}

QXNET_API QXBOOL QXNET_GetVirtualMatrix(int32_t login, intptr_t a, intptr_t block, int32_t)
{
    QXSIM_ENTER(0);
    return Decoder(login, "GetVirtualMatrix" + Args({a}), [&](Device&) { return block != 0 || Fail(QXNET_ERR_PARAMETER); });
}

QXNET_API QXBOOL QXNET_SetVirtualMatrix(int32_t login, intptr_t a, intptr_t block, int32_t)
{
    QXSIM_ENTER(0);
    return Decoder(login, "SetVirtualMatrix" + Args({a}), [&](Device&) { return block != 0 || Fail(QXNET_ERR_PARAMETER); });
}

QXNET_API QXBOOL QXNET_OpenDecodeWindow(int32_t login, intptr_t output, const int32_t* rect, int32_t* windowId,
                                        int32_t flag)
{
    QXSIM_ENTER(0);
    // Must come before the Decoder call, because the log text built there already reads the four
    // numbers of rect.
    if (!rect || !windowId || !ValidRect(rect))
        return Fail(QXNET_ERR_PARAMETER);
    return Decoder(login, "OpenDecodeWindow" + Args({output, rect[0], rect[1], rect[2], rect[3], flag}),
                   [&](Device& device) {
                       if (!ValidOutput(device, output))
                           return Fail(QXNET_ERR_CHANNEL);
                       DecoderWindow window;
                       window.output = static_cast<int32_t>(output);
                       std::memcpy(window.rect, rect, sizeof window.rect);
                       // One counter serves all outputs, so a window id is unique on the device.
                       // The newest window becomes the top one of its output, and the caller's id
                       // is written only when the window has been opened.
                       const int32_t id = device.wall.nextWindow++;
                       device.wall.windows[id] = window;
                       device.wall.topWindow[window.output] = id;
                       *windowId = id;
                       return true;
                   });
}

QXNET_API QXBOOL QXNET_CloseDecodeWindow(int32_t login, intptr_t output, int32_t windowId)
{
    QXSIM_ENTER(0);
    return Decoder(login, "CloseDecodeWindow" + Args({output, windowId}), [&](Device& device) {
        if (!WindowOf(device, output, windowId))
            return false;
        device.wall.windows.erase(windowId);
        // When the top window closes, no other window is moved up: the output has no top entry
        // until a window is opened or QXNET_SetTopWindow names one.
        if (device.wall.topWindow[static_cast<int32_t>(output)] == windowId)
            device.wall.topWindow.erase(static_cast<int32_t>(output));
        return true;
    });
}

QXNET_API QXBOOL QXNET_MoveDecodeWindow(int32_t login, intptr_t output, intptr_t windowId, const int32_t* rect)
{
    QXSIM_ENTER(0);
    if (!rect || !ValidRect(rect))
        return Fail(QXNET_ERR_PARAMETER);
    return Decoder(login, "MoveDecodeWindow" + Args({output, windowId, rect[0], rect[1], rect[2], rect[3]}),
                   [&](Device& device) {
                       DecoderWindow* window = WindowOf(device, output, windowId);
                       if (!window)
                           return false;
                       // Only the rectangle changes. The window keeps its id, its channel and its
                       // place as top window.
                       std::memcpy(window->rect, rect, sizeof window->rect);
                       return true;
                   });
}

QXNET_API QXBOOL QXNET_SetTopWindow(int32_t login, intptr_t a, intptr_t b)
{
    QXSIM_ENTER(0);
    return Decoder(login, "SetTopWindow" + Args({a, b}), [&](Device& device) {
        // The window must exist on this very output, which keeps topWindow from naming a window of
        // another one.
        if (!WindowOf(device, a, b))
            return false;
        device.wall.topWindow[static_cast<int32_t>(a)] = static_cast<int32_t>(b);
        return true;
    });
}

// a the output, b the channel (from 0), c the window.
QXNET_API QXBOOL QXNET_StartWindowPlay(int32_t login, intptr_t a, intptr_t b, intptr_t c)
{
    QXSIM_ENTER(0);
    return Decoder(login,
                   "StartWindowPlay output=" + std::to_string(a) + " window=" + std::to_string(c) +
                       " channel=" + std::to_string(b),
                   [&](Device& device) {
                       DecoderWindow* window = WindowOf(device, a, c);
                       if (!window)
                           return false;
                       // Channels count from 0, so 0 to 1023 pass. The window is checked first: a
                       // wrong window together with a wrong channel reports not found.
                       if (b < 0 || b > 1023)
                           return Fail(QXNET_ERR_CHANNEL);
                       window->channel = static_cast<int32_t>(b);
                       return true;
                   });
}

QXNET_API QXBOOL QXNET_StopWindowPlay(int32_t login, intptr_t a, intptr_t b, intptr_t c)
{
    QXSIM_ENTER(0);
    return Decoder(login,
                   "StopWindowPlay output=" + std::to_string(a) + " window=" + std::to_string(c) +
                       " channel=" + std::to_string(b),
                   [&](Device& device) {
                       DecoderWindow* window = WindowOf(device, a, c);
                       if (!window)
                           return false;
                       // -1 marks a window that plays nothing. The channel given in b is only
                       // logged, so the window stops whatever it was playing, and it stays open.
                       window->channel = -1;
                       return true;
                   });
}

// The windows of output a: kind 1 writes them into the window list at b; kind 2 closes them all.
QXNET_API QXBOOL QXNET_StartScenePlay(int32_t login, intptr_t a, intptr_t b)
{
    QXSIM_ENTER(0);
    if (!b)
        return Fail(QXNET_ERR_PARAMETER);
    return Decoder(login, "StartScenePlay output=" + std::to_string(a), [&](Device& device) {
        if (!ValidOutput(device, a))
            return Fail(QXNET_ERR_CHANNEL);
        auto* list = reinterpret_cast<uint8_t*>(b);
        // The list starts with two words, the output and the count, which is where the 8 bytes go.
        // Windows beyond the capacity are passed over, so the count never exceeds what fits.
        const size_t capacity = (wall::kWindowListBytes - 8) / wall::kWindowRecordBytes;
        // Only the header is cleared. Records after the reported count keep whatever the caller's
        // buffer held, so a reader must go by the count.
        std::memset(list, 0, 8);
        size_t count = 0;
        for (const auto& [id, window] : device.wall.windows) {
            if (window.output != a || count == capacity)
                continue;
            uint8_t* r = list + 8 + count++ * wall::kWindowRecordBytes;
            // A record begins with six words: the id, the four numbers of the rectangle and the
            // channel, 24 bytes in all. The channel reads -1 after QXNET_StopWindowPlay.
            const int32_t words[6] = {id, window.rect[0], window.rect[1], window.rect[2], window.rect[3], window.channel};
            std::memcpy(r, words, sizeof words);
        }
        PutWord(list, static_cast<int32_t>(a));
        PutWord(list + 4, static_cast<int32_t>(count));
        return true;
    });
}

QXNET_API QXBOOL QXNET_StopScenePlay(int32_t login, intptr_t a, intptr_t b)
{
    QXSIM_ENTER(0);
    return Decoder(login, "StopScenePlay output=" + std::to_string(a) + Args({b}), [&](Device& device) {
        if (!ValidOutput(device, a))
            return Fail(QXNET_ERR_CHANNEL);
        // erase returns the next position, so the loop must not advance a second time after it. An
        // output without windows is no error; b only goes into the log.
        for (auto it = device.wall.windows.begin(); it != device.wall.windows.end();)
            it = it->second.output == a ? device.wall.windows.erase(it) : std::next(it);
        device.wall.topWindow.erase(static_cast<int32_t>(a));
        return true;
    });
}

// Scenes, by the name text at a. Set with a block saves the block (kSceneBytes), without one
// deletes the scene.
QXNET_API QXBOOL QXNET_SetPlanPlay(int32_t login, intptr_t a, intptr_t b, intptr_t c, int32_t)
{
    QXSIM_ENTER(0);
    std::string name;
    if (!SceneName(a, &name))
        return Fail(QXNET_ERR_PARAMETER);
    return Decoder(login, (b ? "SetPlanPlay save " : "SetPlanPlay delete ") + name + Args({c}), [&](Device& device) {
        // The scene leaves the playing set along with its block, but windows it opened stay open.
        // Deleting a name that was never saved fails with not found.
        if (!b) {
            device.wall.playing.erase(name);
            return device.wall.scenes.erase(name) == 1 || Fail(QXNET_ERR_NOT_FOUND);
        }
        const auto* bytes = reinterpret_cast<const uint8_t*>(b);
        const int32_t count = WordAt(bytes + wall::kSceneCountAt);
        // This limit is what lets QXNET_ControlPlanPlay walk the records by the stored count
        // without testing each against the end of the block. Any other way of filling scenes must
        // keep to it. The first test also keeps a negative count from turning into a huge size_t.
        if (count < 0 || static_cast<size_t>(count) >
                             (wall::kSceneBytes - wall::kSceneWindowsAt) / wall::kWindowRecordBytes)
            return Fail(QXNET_ERR_PARAMETER);
        // Copies a full kSceneBytes from the caller whatever the count is, so the block must be
        // that long. Saving under a name in use replaces its block; windows already on the wall do
        // not change until the scene is played again.
        device.wall.scenes[name].assign(bytes, bytes + wall::kSceneBytes);
        return true;
    });
}

// Reads the scene named at a into the block at b; its window count into result.
QXNET_API QXBOOL QXNET_GetPlanPlay(int32_t login, intptr_t a, intptr_t b, intptr_t c, int32_t* result, int32_t)
{
    QXSIM_ENTER(0);
    std::string name;
    if (!SceneName(a, &name) || !b)
        return Fail(QXNET_ERR_PARAMETER);
    return Decoder(login, "GetPlanPlay " + name + Args({c}), [&](Device& device) {
        const auto it = device.wall.scenes.find(name);
        if (it == device.wall.scenes.end())
            return Fail(QXNET_ERR_NOT_FOUND);
        // Writes the whole stored block, kSceneBytes for a scene saved by QXNET_SetPlanPlay, so
        // the caller's buffer must be that large. result may be null when the count is not wanted.
        std::memcpy(reinterpret_cast<uint8_t*>(b), it->second.data(), it->second.size());
        if (result)
            *result = WordAt(it->second.data() + wall::kSceneCountAt);
        return true;
    });
}

// Command 0 plays the scene named at a (its windows open on its output and play their
// channels), 1 stops it (they close).
QXNET_API QXBOOL QXNET_ControlPlanPlay(int32_t login, intptr_t a, int32_t command)
{
    QXSIM_ENTER(0);
    std::string name;
    if (!SceneName(a, &name) || (command != 0 && command != 1))
        return Fail(QXNET_ERR_PARAMETER);
    return Decoder(login, (command == 0 ? "ControlPlanPlay play " : "ControlPlanPlay stop ") + name,
                   [&](Device& device) {
                       const auto it = device.wall.scenes.find(name);
                       if (it == device.wall.scenes.end())
                           return Fail(QXNET_ERR_NOT_FOUND);
                       const uint8_t* bytes = it->second.data();
                       const int32_t output = WordAt(bytes);
                       // The output is the first word of the block. Saving a scene does not check
                       // it, so a scene for an output that the decoder lacks is refused only here,
                       // before any window is closed.
                       if (!ValidOutput(device, output))
                           return Fail(QXNET_ERR_CHANNEL);
                       // Both commands clear the output first, and with it windows that were
                       // opened by hand and not by the scene. Playing therefore replaces what is
                       // shown, and playing twice does not pile up windows.
                       for (auto w = device.wall.windows.begin(); w != device.wall.windows.end();)
                           w = w->second.output == output ? device.wall.windows.erase(w) : std::next(w);
                       device.wall.topWindow.erase(output);
                       if (command == 1) {
                           device.wall.playing.erase(name);
                           return true;
                       }
                       const int32_t count = WordAt(bytes + wall::kSceneCountAt);
                       for (int32_t i = 0; i < count; ++i) {
                           const uint8_t* r = bytes + wall::kSceneWindowsAt + static_cast<size_t>(i) * wall::kWindowRecordBytes;
                           DecoderWindow window;
                           window.output = output;
                           // In a scene record the rectangle comes first and the channel follows
                           // at byte 16; there is no window id, unlike in the window list of
                           // QXNET_StartScenePlay.
                           std::memcpy(window.rect, r, sizeof window.rect);
                           window.channel = WordAt(r + 16);
                           // A record without a usable rectangle is left out and the rest of the
                           // scene still plays, so fewer windows may open than the count says.
                           if (!ValidRect(window.rect))
                               continue;
                           // Each play gives out new ids, so an id read before the replay no
                           // longer finds a window. The last record that opens ends up as the top
                           // window.
                           const int32_t id = device.wall.nextWindow++;
                           device.wall.windows[id] = window;
                           device.wall.topWindow[output] = id;
                       }
                       device.wall.playing.insert(name);
                       return true;
                   });
}

QXNET_API QXBOOL QXNET_GetPlanState(int32_t login, intptr_t a, int32_t* result)
{
    QXSIM_ENTER(0);
    std::string name;
    if (!SceneName(a, &name) || !result)
        return Fail(QXNET_ERR_PARAMETER);
    return Decoder(login, "GetPlanState " + name, [&](Device& device) {
        // Tells a scene that is unknown or deleted, which is an error, from one that is saved but
        // not playing, which gives 0.
        if (!device.wall.scenes.count(name))
            return Fail(QXNET_ERR_NOT_FOUND);
        *result = device.wall.playing.count(name) ? 1 : 0;
        return true;
    });
}

QXNET_API QXBOOL QXNET_GetDecoderState(int32_t login, void* out)
{
    QXSIM_ENTER(0);
    return Decoder(login, "GetDecoderState", [&](Device& device) {
        if (!out)
            return Fail(QXNET_ERR_PARAMETER);
        // Two words: the configured channels and the mode last stored by QXNET_SetDecMode. The
        // lookup creates a missing key, so the mode reads 0 until one is set.
        const int32_t words[2] = {device.cfg.channels, static_cast<int32_t>(device.decoderValues["mode"])};
        std::memcpy(out, words, sizeof words);
        return true;
    });
}

QXNET_API QXBOOL QXNET_GetDecChannelState(int32_t login, intptr_t channel, void* out)
{
    QXSIM_ENTER(0);
    return Decoder(login, "GetDecChannelState" + Args({channel}), [&](Device& device) {
        if (!out)
            return Fail(QXNET_ERR_PARAMETER);
        // Channel 3 is kept under "play3", the key that QXNET_SetDecPlayByChannel and
        // QXNET_ControlDecPlay write. QXNET_GetDecPlayState reads the same key and so gives the
        // same answer. The key texts must match exactly, since a misspelt one would quietly read
        // as 0.
        const int32_t playing = static_cast<int32_t>(device.decoderValues["play" + std::to_string(channel)]);
        std::memcpy(out, &playing, 4);
        return true;
    });
}

QXNET_API QXBOOL QXNET_GetDecPlayState(int32_t login, intptr_t channel, void* out)
{
    QXSIM_ENTER(0);
    return Decoder(login, "GetDecPlayState" + Args({channel}), [&](Device& device) {
        if (!out)
            return Fail(QXNET_ERR_PARAMETER);
        const int32_t playing = static_cast<int32_t>(device.decoderValues["play" + std::to_string(channel)]);
        std::memcpy(out, &playing, 4);
        return true;
    });
}

QXNET_API QXBOOL QXNET_GetDecTourState(int32_t login, intptr_t channel, intptr_t a, void* out)
{
    QXSIM_ENTER(0);
    return Decoder(login, "GetDecTourState" + Args({channel, a}), [&](Device& device) {
        if (!out)
            return Fail(QXNET_ERR_PARAMETER);
        // The value is the entry count kept by QXNET_SetDecPlayByList, not a plain on/off flag: a
        // list of 4 sources reads back as 4.
        const int32_t tour = static_cast<int32_t>(device.decoderValues["tour" + std::to_string(channel)]);
        std::memcpy(out, &tour, 4);
        return true;
    });
}

QXNET_API QXBOOL QXNET_SetDecMode(int32_t login, intptr_t output, intptr_t mode)
{
    QXSIM_ENTER(0);
    // The mode is kept once for the device; the output appears only in the log line.
    return Decoder(login, "SetDecMode output=" + std::to_string(output) + " split=" + std::to_string(mode),
                   QXSIM_KEEP(x, "mode", mode));
}

QXNET_API QXBOOL QXNET_SetDecPlayByChannel(int32_t login, intptr_t channel, const void* list)
{
    QXSIM_ENTER(0);
    // Needed before the Decoder call, because SourcesOf reads the list while the log text is being
    // built, ahead of any check of the login.
    if (!list)
        return Fail(QXNET_ERR_PARAMETER);
    return Decoder(login, "SetDecPlayByChannel channel=" + std::to_string(channel) + SourcesOf(list),
                   QXSIM_KEEP(x, "play" + std::to_string(channel), 1));
}

QXNET_API QXBOOL QXNET_SetDecPlayByList(int32_t login, intptr_t channel, const void* list)
{
    QXSIM_ENTER(0);
    if (!list)
        return Fail(QXNET_ERR_PARAMETER);
    int32_t count;
    std::memcpy(&count, list, 4);
    // Stored under the tour key, apart from the play key, so setting a list does not change what
    // the play queries answer.
    return Decoder(login, "SetDecPlayByList channel=" + std::to_string(channel) + SourcesOf(list),
                   QXSIM_KEEP(x, "tour" + std::to_string(channel), count));
}

QXNET_API QXBOOL QXNET_ControlDecPlay(int32_t login, intptr_t channel, intptr_t command)
{
    QXSIM_ENTER(0);
    return Decoder(login, "ControlDecPlay" + Args({channel, command}),
                   QXSIM_KEEP(x, "play" + std::to_string(channel), command == 0 ? 0 : 1));
}
