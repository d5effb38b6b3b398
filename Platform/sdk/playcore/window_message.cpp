#include "window_message.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <xcb/xcb.h>

namespace playcore {

namespace {
// A connection of our own: xcb reports errors per request instead of ending the process.
struct Connection {
    std::mutex mutex;
    xcb_connection_t* xcb = nullptr;
    xcb_atom_t atom = XCB_NONE;

    std::string display;  // the server connected to

    // The connection stays open across calls, so it can outlive its server (a display server
    // restarted, or DISPLAY naming another one since): reconnect then instead of failing.
    bool ensure() {
        const char* wanted = std::getenv("DISPLAY");
        if (xcb && !xcb_connection_has_error(xcb) && wanted && display == wanted) return true;
        if (xcb) xcb_disconnect(xcb);
        xcb = nullptr;
        display.clear();
        if (!wanted || !*wanted) return false;
        display = wanted;
        xcb = xcb_connect(wanted, nullptr);
        if (xcb_connection_has_error(xcb)) {
            xcb_disconnect(xcb);
            xcb = nullptr;
            return false;
        }
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            xcb, xcb_intern_atom(xcb, 0, static_cast<uint16_t>(std::strlen(kWindowMessageAtom)), kWindowMessageAtom),
            nullptr);
        atom = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return atom != XCB_NONE;
    }
    ~Connection() {
        if (xcb) xcb_disconnect(xcb);
    }
};
Connection& connection() {
    static Connection c;
    return c;
}
}  // namespace

bool postWindowMessage(uintptr_t window, uint32_t message, int port) {
    if (window == 0) return false;
    Connection& c = connection();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.ensure()) return false;
    // A server that went away shows only once a request fails: then once more on a new connection.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0 && (!xcb_connection_has_error(c.xcb) || !c.ensure())) return false;
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = static_cast<xcb_window_t>(window);
        event.type = c.atom;
        event.data.data32[0] = message;
        event.data.data32[1] = static_cast<uint32_t>(port);
        xcb_generic_error_t* error = xcb_request_check(
            c.xcb, xcb_send_event_checked(c.xcb, 0, static_cast<xcb_window_t>(window), XCB_EVENT_MASK_NO_EVENT,
                                          reinterpret_cast<const char*>(&event)));
        const bool sent = error == nullptr && !xcb_connection_has_error(c.xcb);
        std::free(error);
        if (sent) return true;
    }
    return false;
}

bool x11WindowExists(uintptr_t window) {
    if (window == 0 || window > UINT32_MAX) return false;
    Connection& c = connection();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.ensure()) return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0 && (!xcb_connection_has_error(c.xcb) || !c.ensure())) return false;
        xcb_generic_error_t* error = nullptr;
        xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
            c.xcb, xcb_get_window_attributes(c.xcb, static_cast<xcb_window_t>(window)), &error);
        const bool exists = reply != nullptr && error == nullptr;
        std::free(reply);
        std::free(error);
        if (exists) return true;
    }
    return false;
}

namespace {
// Every window whose state is asked for is followed: its state and that of all others are
// asked together, in one round trip, at most every kStateRefresh. Each player asking for its
// own window would cost a round trip (a wake-up of the X server and of the player) per window
// several times a second. A window not asked about for kStateForget is dropped.
constexpr auto kStateRefresh = std::chrono::milliseconds(100);
constexpr auto kStateForget = std::chrono::seconds(2);
struct Followed {
    X11WindowState state;
    bool known = false;
    std::chrono::steady_clock::time_point asked;
};
struct FollowedWindows {
    std::map<xcb_window_t, Followed> windows;
    std::chrono::steady_clock::time_point refreshed;
};

void refreshFollowed(xcb_connection_t* xcb, FollowedWindows* followed, std::chrono::steady_clock::time_point now) {
    struct Asked {
        Followed* entry;
        xcb_get_geometry_cookie_t geometry;
        xcb_get_window_attributes_cookie_t attributes;
    };
    std::vector<Asked> asked;
    asked.reserve(followed->windows.size());
    for (auto it = followed->windows.begin(); it != followed->windows.end();) {
        if (now - it->second.asked > kStateForget) {
            it = followed->windows.erase(it);
            continue;
        }
        asked.push_back({&it->second, xcb_get_geometry(xcb, it->first), xcb_get_window_attributes(xcb, it->first)});
        ++it;
    }
    for (const Asked& a : asked) {
        xcb_generic_error_t* geometryError = nullptr;
        xcb_generic_error_t* attributesError = nullptr;
        xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(xcb, a.geometry, &geometryError);
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(xcb, a.attributes, &attributesError);
        a.entry->known = geometry && attributes && !geometryError && !attributesError;
        if (a.entry->known) {
            a.entry->state.width = geometry->width;
            a.entry->state.height = geometry->height;
            a.entry->state.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        }
        std::free(geometry);
        std::free(attributes);
        std::free(geometryError);
        std::free(attributesError);
    }
    followed->refreshed = now;
}
}  // namespace

bool x11WindowState(uintptr_t window, X11WindowState* state) {
    if (window == 0 || window > UINT32_MAX) return false;
    Connection& c = connection();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.ensure()) return false;
    static FollowedWindows followed;
    const auto now = std::chrono::steady_clock::now();
    const auto id = static_cast<xcb_window_t>(window);
    auto it = followed.windows.find(id);
    const bool isNew = it == followed.windows.end();
    if (isNew) it = followed.windows.emplace(id, Followed{}).first;
    it->second.asked = now;
    if (isNew || now - followed.refreshed >= kStateRefresh) refreshFollowed(c.xcb, &followed, now);
    if (!it->second.known) return false;
    *state = it->second.state;
    return true;
}

}  // namespace playcore
