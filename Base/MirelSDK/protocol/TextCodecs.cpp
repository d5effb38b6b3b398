#include "protocol/TextCodecs.h"

namespace mirel {
namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int value_of(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string EncodeFacePicture(const unsigned char* data, size_t length)
{
    std::string out;
    if (!data) return out;
    out.reserve(length / 3 * 4 + length / 57 * 2 + 4);
    size_t i = 0;
    int groups = 0;
    for (; i + 3 <= length; i += 3) {
        const uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
        if (++groups == 19) {
            out += "\r\n";
            groups = 0;
        }
    }
    const size_t rest = length - i;
    if (rest == 1) {
        const uint32_t v = uint32_t(data[i]) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string EscapeValue(const std::string& value, bool keepLineBreaks)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        const bool lineBreak = c == '\r' || c == '\n';
        const bool escape = (lineBreak && !keepLineBreaks) || (!lineBreak && (c < 0x20 || c > 0x7E)) || c == '/' ||
                            c == '+' || c == ' ' || c == '?' || c == '&' || c == '=' || c == '#' || c == '%';
        if (escape) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool DecodePicture(const std::string& text, std::vector<unsigned char>* out)
{
    out->clear();
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n') clean += c;
    if (clean.size() % 4 != 0) return false;
    out->reserve(clean.size() / 4 * 3);
    for (size_t i = 0; i < clean.size(); i += 4) {
        const bool last = i + 4 == clean.size();
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const unsigned char c = static_cast<unsigned char>(clean[i + k]);
            if (c == '=' && last && k >= 2) {
                v[k] = 0;
                ++pad;
                continue;
            }
            if (pad > 0) {  // data after padding
                out->clear();
                return false;
            }
            v[k] = value_of(c);
            if (v[k] < 0) {
                out->clear();
                return false;
            }
        }
        const uint32_t w = (uint32_t(v[0]) << 18) | (uint32_t(v[1]) << 12) | (uint32_t(v[2]) << 6) | uint32_t(v[3]);
        out->push_back(static_cast<unsigned char>(w >> 16));
        if (pad < 2) out->push_back(static_cast<unsigned char>(w >> 8));
        if (pad < 1) out->push_back(static_cast<unsigned char>(w));
    }
    return true;
}

}  // namespace mirel
