#include "window_message.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <xcb/xcb.h>

namespace playcore {

namespace {
// A connection of our own: xcb reports errors per request instead of ending the process.
struct Connection {
    std::mutex mutex;
    xcb_connection_t* xcb = nullptr;
    xcb_atom_t atom = XCB_NONE;

    bool ensure() {
        if (xcb && !xcb_connection_has_error(xcb)) return true;
        if (xcb) xcb_disconnect(xcb);
        xcb = nullptr;
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) return false;
        xcb = xcb_connect(display, nullptr);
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
    const bool sent = error == nullptr;
    std::free(error);
    return sent;
}

bool x11WindowExists(uintptr_t window) {
    if (window == 0 || window > UINT32_MAX) return false;
    Connection& c = connection();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.ensure()) return false;
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
        c.xcb, xcb_get_window_attributes(c.xcb, static_cast<xcb_window_t>(window)), &error);
    const bool exists = reply != nullptr && error == nullptr;
    std::free(reply);
    std::free(error);
    return exists;
}

bool x11WindowState(uintptr_t window, X11WindowState* state) {
    if (window == 0 || window > UINT32_MAX) return false;
    Connection& c = connection();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.ensure()) return false;
    const auto id = static_cast<xcb_window_t>(window);
    const xcb_get_geometry_cookie_t geometryAsked = xcb_get_geometry(c.xcb, id);
    const xcb_get_window_attributes_cookie_t attributesAsked = xcb_get_window_attributes(c.xcb, id);
    xcb_generic_error_t* geometryError = nullptr;
    xcb_generic_error_t* attributesError = nullptr;
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c.xcb, geometryAsked, &geometryError);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c.xcb, attributesAsked, &attributesError);
    const bool ok = geometry && attributes && !geometryError && !attributesError;
    if (ok) {
        state->width = geometry->width;
        state->height = geometry->height;
        state->viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    std::free(geometry);
    std::free(attributes);
    std::free(geometryError);
    std::free(attributesError);
    return ok;
}

}  // namespace playcore
