#include "bt/text.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "bt/log.h"
#include "bt/tick.h"

namespace bt {

void string_format(pstring& out, const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    out.assign(buffer);
}

size_t trim_bounds(char* text, size_t length)
{
    size_t begin = 0;
    while (begin < length && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    size_t end = length;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    const size_t n = end - begin;
    if (n != length) {
        std::memmove(text, text + begin, n);
        text[n] = '\0';
    }
    return n;
}

void string_trim(pstring& s)
{
    if (s.empty()) return;
    const size_t n = trim_bounds(&s[0], s.size());
    s.resize(n);
}

void split(const char* text, const char* separator, std::list<pstring, pool_allocator<pstring>>& out)
{
    if (!text || !separator || !*text || !*separator) return;
    const size_t seplen = std::strlen(separator);
    const char* p = text;
    for (;;) {
        const char* hit = std::strstr(p, separator);
        const char* end = hit ? hit : p + std::strlen(p);
        if (end > p) out.emplace_back(p, end);
        if (!hit) break;
        p = hit + seplen;
    }
}

void path_join(pstring& s, const char* part)
{
    if (!part) return;
    if (*part == '/' || *part == '\\') ++part;
    if (s.empty() || (s.back() != '/' && s.back() != '\\')) s += '/';
    s += part;
}

bool is_mac_text(const char* text)
{
    if (!text) return false;
    unsigned v[6];
    const char* format = std::strchr(text, '-') ? "%x-%x-%x-%x-%x-%x" : "%x:%x:%x:%x:%x:%x";
    return std::sscanf(text, format, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) == 6;
}

bool is_dotted_number(const char* text)
{
    for (; text && *text; ++text) {
        const unsigned char c = static_cast<unsigned char>(*text);
        if (c != '.' && !std::isspace(c) && !std::isdigit(c)) return false;
    }
    return true;
}

bool is_plain_name(const char* text)
{
    return text && !std::strchr(text, '/') && !std::strchr(text, '\\') && !is_dotted_number(text);
}

uint32_t ip_text_to_int(const char* text)
{
    uint32_t out = 0;
    int shift = 0;
    const char* p = text;
    while (p && shift < 32) {
        const unsigned long v = std::strtoul(p, nullptr, 10);
        out |= uint32_t(v % 256) << shift;
        shift += 8;
        p = std::strchr(p, '.');
        if (p) ++p;
    }
    return out;
}

namespace {
// Copies [begin, end) into a field of size cap; false when it does not fit.
bool copy_part(char* field, size_t cap, const char* begin, const char* end)
{
    const size_t n = static_cast<size_t>(end - begin);
    if (n >= cap) return false;
    std::memcpy(field, begin, n);
    field[n] = '\0';
    return true;
}
}  // namespace

pstring url_for_log(const char* text)
{
    pstring s(text ? text : "");
    const size_t start = s.find("://") == pstring::npos ? 0 : s.find("://") + 3;
    const size_t slash = s.find('/', start);
    const size_t at = s.rfind('@', slash == pstring::npos ? s.size() : slash);
    if (at != pstring::npos && at >= start) s.erase(start, at + 1 - start);
    return s;
}

bool parse_url(const char* text, url_parts& out)
{
    std::memset(&out, 0, sizeof out);
    if (!text) return false;
    pstring s(text);
    string_trim(s);
    const char* p = s.c_str();
    const char* end_all = p + s.size();

    auto refuse = [&](const char* what, size_t cap) {
        log_printf("parse_url: %s too long (at most %u characters) in \"%s\"\n", what, static_cast<unsigned>(cap - 1),
                   url_for_log(s.c_str()).c_str());
        std::memset(&out, 0, sizeof out);
        return false;
    };

    if (const char* sep = std::strstr(p, "://")) {
        if (!copy_part(out.scheme, sizeof out.scheme, p, sep)) return refuse("scheme", sizeof out.scheme);
        p = sep + 3;
    }
    const char* slash = std::strchr(p, '/');
    const char* auth_end = slash ? slash : end_all;
    if (slash && !copy_part(out.path, sizeof out.path, slash, end_all)) return refuse("path", sizeof out.path);

    const char* host_begin = p;
    const char* at = static_cast<const char*>(std::memchr(p, '@', static_cast<size_t>(auth_end - p)));
    if (at) {
        const char* colon = static_cast<const char*>(std::memchr(p, ':', static_cast<size_t>(at - p)));
        if (!colon) {
            if (!copy_part(out.user, sizeof out.user, p, at)) return refuse("user", sizeof out.user);
        } else {
            if (!copy_part(out.user, sizeof out.user, p, colon)) return refuse("user", sizeof out.user);
            if (!copy_part(out.password, sizeof out.password, colon + 1, at)) return refuse("password", sizeof out.password);
        }
        host_begin = at + 1;
    }
    int colons = 0;
    const char* last_colon = nullptr;
    for (const char* q = host_begin; q < auth_end; ++q)
        if (*q == ':') { ++colons; last_colon = q; }
    if (colons == 0 || colons == 5 || colons == 7) {
        if (!copy_part(out.host, sizeof out.host, host_begin, auth_end)) return refuse("host", sizeof out.host);
    } else {
        if (!copy_part(out.host, sizeof out.host, host_begin, last_colon)) return refuse("host", sizeof out.host);
        out.port = static_cast<int32_t>(std::strtol(last_colon + 1, nullptr, 10));
    }
    return true;
}

void build_url(const url_parts& in, pstring& out)
{
    // Every field of the record is bounded, so the whole text always fits.
    char buffer[sizeof in.scheme + 3 + sizeof in.user + 1 + sizeof in.password + 1 + sizeof in.host + 16 +
                sizeof in.path] = {0};
    size_t len = 0;
    auto put = [&](const char* part, size_t cap) {
        const size_t n = strnlen(part, cap);
        std::memcpy(buffer + len, part, n);
        len += n;
    };
    if (in.scheme[0]) { put(in.scheme, sizeof in.scheme); put("://", 3); }
    if (in.user[0]) { put(in.user, sizeof in.user); put(":", 1); put(in.password, sizeof in.password); put("@", 1); }
    put(in.host, sizeof in.host);
    if (in.port) {
        char port[16];
        std::snprintf(port, sizeof port, ":%d", in.port);
        put(port, sizeof port);
    }
    if (in.path[0]) put(in.path, sizeof in.path);
    out.assign(buffer, len);
}

int32_t get_local_utc_offset() { return compute_utc_offset() / 3600; }

bool parse_time_zone(const char* text, int64_t& seconds)
{
    char copy[128] = {0};
    if (text) std::strncpy(copy, text, 127);
    auto is_offset_char = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == ':'; };
    const char* start = copy;
    while (*start && !is_offset_char(*start)) ++start;
    int64_t result = 1;  // sentinel: no zone found
    if (*start) {
        char part[128] = {0};
        size_t n = 0;
        while (start[n] && is_offset_char(start[n])) { part[n] = start[n]; ++n; }
        // An offset part without a number ("GMT+") is an offset of 0.
        int hours = 0, minutes = 0;
        if (std::sscanf(part, "%d:%d", &hours, &minutes) < 1)
            hours = minutes = 0;
        const bool negative = hours < 0 || part[0] == '-';
        int64_t off = int64_t(hours) * 3600 + (negative ? -1 : 1) * int64_t(minutes < 0 ? -minutes : minutes) * 60;
        result = std::strstr(copy, "GMT") ? off : -off;
    }
    for (char* c = copy; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    if (std::strstr(copy, "CHINA") || std::strstr(copy, "HONG_KONG")) result = 28800;
    if (std::strstr(copy, "KOREA")) result = 32400;
    seconds = result;
    return result != 1;
}

bool jpeg_get_size(const uint8_t* bytes, size_t length, jpeg_size& out)
{
    out = jpeg_size{0, 0};
    if (!bytes || length <= 17 || bytes[0] != 0xFF || bytes[1] != 0xD8) return false;
    const size_t end = length - 2;
    size_t pos = 2;
    while (pos < end) {
        while (pos < end && bytes[pos] == 0xFF && pos + 1 < end && bytes[pos + 1] == 0xFF) ++pos;
        if (end - pos < 3) break;
        if (bytes[pos] != 0xFF) break;
        const uint8_t marker = bytes[pos + 1];
        if (end - pos < 4) break;
        const size_t seg = (size_t(bytes[pos + 2]) << 8) | bytes[pos + 3];
        if (pos + 2 + seg > end) break;
        if (marker == 0xC0 && seg > 4 + 2) {
            out.height = (uint32_t(bytes[pos + 5]) << 8) | bytes[pos + 6];
            out.width = (uint32_t(bytes[pos + 7]) << 8) | bytes[pos + 8];
            break;
        }
        pos += 2 + seg;
    }
    return out.width && out.height;
}

}  // namespace bt
