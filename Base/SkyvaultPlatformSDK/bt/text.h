#pragma once
// Text, address and time helpers shared by the socket layer and the ONVIF client. None keeps
// state between calls; every text result is cut to its field, never overrun.
#include <cstddef>
#include <cstdint>
#include <list>

#include "bt/mem_pool.h"

namespace bt {

// Formats at most 1023 characters into out.
void string_format(pstring& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Removes leading and trailing white space in place; answers the new length. Writes a
// terminating zero only when something was removed.
size_t trim_bounds(char* text, size_t length);
void string_trim(pstring& s);

void split(const char* text, const char* separator, std::list<pstring, pool_allocator<pstring>>& out);
void path_join(pstring& s, const char* part);

bool is_mac_text(const char* text);
bool is_dotted_number(const char* text);
bool is_plain_name(const char* text);
// IPv4 text to the wire-order value (first number in the lowest byte).
uint32_t ip_text_to_int(const char* text);

// The longest path (with its query) a URL may carry. Cameras put long profile tokens and
// signed queries into their stream addresses, so the bound sits well above what they send.
constexpr size_t kUrlPathMax = 2048;

struct url_parts {
    char scheme[16];
    char user[32];
    char password[32];
    char host[64];
    int32_t port;
    char path[kUrlPathMax + 1];
};

// Parses a URL into its fixed record. A part longer than its field is refused (false, logged
// without user information) rather than cut, so a long host can never become another host
// and a long path never loses its tail.
bool parse_url(const char* text, url_parts& out);
// The whole URL of a record; no part is cut.
void build_url(const url_parts& in, pstring& out);
// The URL with any user information removed, for logs.
pstring url_for_log(const char* text);

int32_t get_local_utc_offset();
// Seconds east of UTC from a device's time-zone text; false (seconds = 1) when none found.
bool parse_time_zone(const char* text, int64_t& seconds);

struct jpeg_size {
    uint32_t width;
    uint32_t height;
};
bool jpeg_get_size(const uint8_t* bytes, size_t length, jpeg_size& out);

}  // namespace bt
