#include "HttpRequestRules.h"

#include <limits>

namespace httprules {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The characters of a method or a header name (a token).
bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c))
        return true;
    switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+': case '-':
    case '.': case '^': case '_': case '`': case '|': case '~':
        return true;
    default:
        return false;
    }
}

bool isToken(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!isTokenChar(c))
            return false;
    return true;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A path: "/" and then no space and no control character. Bytes above ASCII pass, as the
// listener's library hands its path decoded.
bool isPath(std::string_view target)
{
    if (target.empty() || target.front() != '/')
        return false;
    for (char c : target) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F)
            return false;
    }
    return true;
}

// "HTTP/" digit "." digit: kAccepted for major version 1, else 505; 400 when it is not a
// version at all.
int versionStatus(std::string_view version)
{
    if (version.size() != 8 || version.substr(0, 5) != "HTTP/" || !isDigit(version[5]) || version[6] != '.' ||
        !isDigit(version[7]))
        return kBadRequest;
    return version[5] == '1' ? kAccepted : kVersionNotSupported;
}

// A value may not hold what another parser reads as the end of the value or the line.
bool isValue(std::string_view value)
{
    for (char c : value)
        if (c == '\0' || c == '\r' || c == '\n')
            return false;
    return true;
}

// Digits only, no sign: 400 otherwise, 413 past a 64-bit count.
int readLength(std::string_view text, long long* length)
{
    if (text.empty())
        return kBadRequest;
    long long value = 0;
    for (char c : text) {
        if (!isDigit(c))
            return kBadRequest;
        const int digit = c - '0';
        if (value > (std::numeric_limits<long long>::max() - digit) / 10)
            return kPayloadTooLarge;
        value = value * 10 + digit;
    }
    *length = value;
    return kAccepted;
}

}  // namespace

const char* reasonPhrase(int status)
{
    switch (status) {
    case kBadRequest: return "Bad Request";
    case kForbidden: return "Forbidden";
    case kRequestTimeout: return "Request Timeout";
    case kLengthRequired: return "Length Required";
    case kPayloadTooLarge: return "Payload Too Large";
    case kUriTooLong: return "URI Too Long";
    case kHeaderFieldsTooLarge: return "Request Header Fields Too Large";
    case kVersionNotSupported: return "HTTP Version Not Supported";
    default: return "";
    }
}

std::string statusLine(int status) { return "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status); }

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

bool listHasToken(std::string_view list, std::string_view token)
{
    while (true) {
        const std::size_t comma = list.find(',');
        if (sameName(trimmed(list.substr(0, comma)), token))
            return true;
        if (comma == std::string_view::npos)
            return false;
        list.remove_prefix(comma + 1);
    }
}

int checkHeadSize(std::size_t headBytes, std::size_t lineBytes, const Limits& limits)
{
    if (headBytes <= limits.maxHeadBytes)
        return kAccepted;
    return lineBytes > limits.maxHeadBytes ? kUriTooLong : kHeaderFieldsTooLarge;
}

int checkHead(const RequestHead& head, Framing* framing)
{
    *framing = Framing();
    if (!isToken(head.method) || head.method == "CONNECT" || !isPath(head.target))
        return kBadRequest;
    if (const int version = versionStatus(head.version))
        return version;
    for (const Header& header : head.headers) {
        if (!isToken(header.name) || !isValue(header.value))
            return kBadRequest;
        if (sameName(header.name, "content-length")) {
            long long length = 0;
            if (const int status = readLength(header.value, &length))
                return status;
            // Two lengths that differ leave the body's end to whichever one a reader takes.
            if (framing->hasLength && length != framing->contentLength)
                return kBadRequest;
            framing->hasLength = true;
            framing->contentLength = length;
        } else if (sameName(header.name, "transfer-encoding")) {
            framing->transferCoded = true;
            const std::size_t comma = header.value.rfind(',');
            framing->chunked =
                sameName(trimmed(comma == std::string_view::npos ? header.value : header.value.substr(comma + 1)),
                         "chunked");
        }
    }
    // Without chunked last, nothing tells where such a body ends.
    if (framing->transferCoded && !framing->chunked)
        return kBadRequest;
    return kAccepted;
}

int checkBody(const Framing& framing, long long bodyBytes, std::size_t headBytes, const Limits& limits)
{
    if (framing.transferCoded && limits.lengthRequired)
        return kLengthRequired;
    // headBytes never exceeds the head's cap, far below the body's, so the cap stays positive,
    // and the comparison cannot overflow for any length.
    const long long cap = limits.maxBodyBytes - (limits.bodyCapCountsHead ? static_cast<long long>(headBytes) : 0);
    return bodyBytes > cap ? kPayloadTooLarge : kAccepted;
}

}  // namespace httprules
