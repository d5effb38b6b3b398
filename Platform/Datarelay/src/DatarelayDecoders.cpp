// The wall operations of a decoder: node search and node state, output names, windows (open,
// close, move, raise), the channel a window plays, an output's window list, and scenes (save,
// read back, play, stop, delete). Each goes to one decoder export of the decoder's plug-in;
// only the qx family's plug-in drives a wall, the others answer every export with a constant
// that would read as a success, so their decoders are refused here.
//
// What the main program and this library agree on, beyond the blocks the device fills:
// a text naming an output holds its number as decimal digits (counted from 1; empty: the
// first output); a window's rectangle is a block of four int32 (x, y, width, height); the
// text of a scene operation is the scene's name.
#include "DatarelayHost.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kWallFamily = 1;

// The output a text names, or -1 when the text is not an output number.
intptr_t OutputOf(const char* text)
{
    if (!text || !*text)
        return 1;
    const size_t length = strnlen(text, 256);
    if (length == 0 || length > 9)
        return -1;
    for (size_t i = 0; i < length; ++i)
        if (text[i] < '0' || text[i] > '9')
            return -1;
    const long value = std::strtol(text, nullptr, 10);
    return value >= 1 ? static_cast<intptr_t>(value) : -1;
}

// The rectangle block a window operation names.
bool RectOf(intptr_t parameter, int32_t rect[4])
{
    if (!parameter)
        return false;
    std::memcpy(rect, reinterpret_cast<const void*>(parameter), 4 * sizeof(int32_t));
    return true;
}

} // namespace

int CDatarelayHost::WallSession(int handle, Session* out)
{
    if (!SessionOf(handle, out))
        return DATARELAY_ERR_NO_SESSION;
    return out->manufactory == kWallFamily ? DATARELAY_OK : DATARELAY_ERR_NOT_SUPPORTED;
}

// The node search of a master decoder: up to `value` records into the buffer, their count
// into out.
int CDatarelayHost::DecoderEnableNode(int handle, intptr_t parameter, int value, int* out)
{
    Session s;
    if (const int refused = WallSession(handle, &s))
        return refused;
    if (!parameter || value <= 0 || !out)
        return DATARELAY_ERR_PARAM;
    int32_t count = 0;
    const int result = s.plugin->Sdk().SDK_SearchDecodeNode(s.pluginLogin, parameter, value,
                                                             reinterpret_cast<intptr_t>(&count));
    if (result >= 0)
        *out = std::max(0, std::min(count, value));
    return result;
}

// The state of one linked node: a 332-byte node record whose node id the caller filled.
int CDatarelayHost::DecoderBlockCommand(int handle, void* block)
{
    Session s;
    if (const int refused = WallSession(handle, &s))
        return refused;
    if (!block)
        return DATARELAY_ERR_PARAM;
    return s.plugin->Sdk().SDK_GetNodeState(s.pluginLogin, reinterpret_cast<intptr_t>(block));
}

// Shows (value 1) or hides (0) the window names on the output the text names.
int CDatarelayHost::DecoderTextCommand(int handle, const char* text, int value)
{
    Session s;
    if (const int refused = WallSession(handle, &s))
        return refused;
    const intptr_t output = OutputOf(text);
    if (!text || output < 0 || (value != 0 && value != 1))
        return DATARELAY_ERR_PARAM;
    return s.plugin->Sdk().SDK_VideoOutShowName(s.pluginLogin, output, value);
}

// With a rectangle: opens a window on the output, its id into *value. Without one: closes
// the window *value names.
int CDatarelayHost::DecoderWindowControl(int handle, intptr_t parameter, const char* text, int* value)
{
    Session s;
    if (const int refused = WallSession(handle, &s))
        return refused;
    const intptr_t output = OutputOf(text);
    if (!value || output < 0)
        return DATARELAY_ERR_PARAM;
    int32_t rect[4] = {};
    if (parameter && (!RectOf(parameter, rect) || rect[2] <= 0 || rect[3] <= 0))
        return DATARELAY_ERR_PARAM;
    if (!parameter && *value <= 0)
        return DATARELAY_ERR_PARAM;
    int32_t window = *value;
    // The plug-in hands the rectangle on with its second and third values exchanged.
    const int result = s.plugin->Sdk().SDK_OpenDecodeWindow(s.pluginLogin, rect[0], rect[2], rect[1], rect[3], output,
                                                             reinterpret_cast<intptr_t>(&window));
    if (result >= 0)
        *value = window;
    return result;
}

// Moves the window `value` of the output to the rectangle.
int CDatarelayHost::DecoderWindowCommand(int handle, intptr_t parameter, const char* text, int value)
{
    Session s;
    if (const int refused = WallSession(handle, &s))
        return refused;
    const intptr_t output = OutputOf(text);
    int32_t rect[4] = {};
    if (output < 0 || value <= 0 || !RectOf(parameter, rect) || rect[2] <= 0 || rect[3] <= 0)
        return DATARELAY_ERR_PARAM;
    return s.plugin->Sdk().SDK_MoveDecodeWindow(s.pluginLogin, rect[0], rect[1], rect[2], rect[3], output, value);
}

// Puts the window `value` of the output on top of the others.
int CDatarelayHost::DecoderSetWindowState(int handle, const char* text, int value)
{
    Session s;
    if (const int refused = WallSession(handle, &s))
        return refused;
    const intptr_t output = OutputOf(text);
    if (output < 0 || value <= 0)
        return DATARELAY_ERR_PARAM;
    return s.plugin->Sdk().SDK_SetTopWindow(s.pluginLogin, output, value);
}

// Mode 1 plays the channel (from 0) in the window `parameter` of the output, mode 2 stops it.
int CDatarelayHost::DecoderPlayChannel(int handle, int mode, int channel, intptr_t parameter, const char* text)
{
    Session s;
    if (const int refused = WallSession(handle, &s))
        return refused;
    const intptr_t output = OutputOf(text);
    if ((mode != 1 && mode != 2) || channel < 0 || parameter <= 0 || output < 0)
        return DATARELAY_ERR_PARAM;
    return s.plugin->Sdk().SDK_ContorlDecodeWinPlay(s.pluginLogin, mode, channel, parameter, output);
}

// Mode 1 writes the output's windows into the window-list block `parameter`; mode 2 closes
// them all.
int CDatarelayHost::DecoderClearWindows(int handle, int mode, intptr_t parameter, const char* text)
{
    Session s;
    if (const int refused = WallSession(handle, &s))
        return refused;
    const intptr_t output = OutputOf(text);
    if ((mode != 1 && mode != 2) || (mode == 1 && !parameter) || output < 0)
        return DATARELAY_ERR_PARAM;
    return s.plugin->Sdk().SDK_ControlScenePlay(s.pluginLogin, mode, parameter, output);
}

// Scenes, named by the text: mode 1 reads one into the scene block `parameter` (its window
// count into *value), 2 saves the block, 3 plays the scene, 4 stops it, 5 tells whether it
// plays (*value 1 or 0), 6 deletes it.
int CDatarelayHost::DecoderSendScene(int handle, int mode, int* value, intptr_t parameter, const char* text, int value2)
{
    Session s;
    if (const int refused = WallSession(handle, &s))
        return refused;
    if (!text || !*text || mode < 1 || mode > 6 || ((mode == 1 || mode == 2) && !parameter) ||
        ((mode == 1 || mode == 5) && !value))
        return DATARELAY_ERR_PARAM;
    // The plug-in's plan kinds in the order of the modes above.
    static constexpr int kKind[] = {0, 2, 1, 4, 5, 6, 3};
    const intptr_t name = reinterpret_cast<intptr_t>(text);
    int32_t word = value ? *value : 0;
    const int kind = kKind[mode];
    const int result =
        s.plugin->Sdk().SDK_ControlDecodePlanPlay(s.pluginLogin, kind, reinterpret_cast<intptr_t>(&word),
                                                  kind == 3 ? 0 : parameter, name, value2);
    if (result >= 0 && value)
        *value = word;
    return result;
}
