#include "httpp/http_header.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bt/text.h"

namespace httpp {

namespace {
pstring lower(const char* name, size_t n)
{
    pstring key(name, n);
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}
pstring lower(const char* name) { return lower(name, std::strlen(name)); }

const char* find(const char* begin, const char* end, const char* pattern)
{
    const size_t n = std::strlen(pattern);
    for (const char* p = begin; p + n <= end; ++p)
        if (std::memcmp(p, pattern, n) == 0) return p;
    return nullptr;
}

pstring trimmed(const char* begin, const char* end)
{
    while (begin < end && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(end[-1]))) --end;
    return pstring(begin, end);
}
}  // namespace

bool find_header_end(const char* bytes, size_t length, size_t* end, size_t* terminator)
{
    const char* stop = bytes + length;
    struct option { const char* text; size_t n; };
    const option options[] = {{"\r\n\r\n", 4}, {"\n\n", 2}, {"\r\r", 2}};
    for (const option& o : options)
        if (const char* hit = find(bytes, stop, o.text)) {
            *end = static_cast<size_t>(hit - bytes);
            *terminator = o.n;
            return true;
        }
    return false;
}

void http_header_base::clear()
{
    fields_.clear();
    has_body_ = false;
    content_length_ = 0;
    content_type_.clear();
}

pstring http_header_base::get_field(const char* name) const
{
    auto it = fields_.find(lower(name));
    return it == fields_.end() ? pstring() : it->second.value;
}

const std::vector<pstring, bt::pool_allocator<pstring>>* http_header_base::all_values(const char* name) const
{
    auto it = fields_.find(lower(name));
    return it == fields_.end() ? nullptr : &it->second.all_values;
}

pstring& http_header_base::get_or_add_field(const char* name)
{
    return fields_[lower(name)].value;
}

void http_header_base::set_field(const char* name, const char* value)
{
    pstring key = lower(name);
    if (!value) {
        fields_.erase(key);
        return;
    }
    field& f = fields_[key];
    f.name = name;
    f.value = value;
    f.all_values.assign(1, f.value);
}

void http_header_base::add_field(const char* name, const char* value)
{
    field& f = fields_[lower(name)];
    f.name = name;
    f.value = value;
    f.all_values.push_back(f.value);
}

int http_header_base::parse(const char* bytes, size_t length, size_t* consumed)
{
    size_t end = 0, term = 0;
    if (!bytes || !length || !find_header_end(bytes, length, &end, &term)) return 1;
    if (end > kMaxHeader) return -1;
    clear();
    const char* p = bytes;
    const char* header_end = bytes + end;
    bool first = true;
    field* previous = nullptr;
    while (p <= header_end) {
        const char* line_end = find(p, header_end, "\r\n");
        size_t skip = 2;
        if (!line_end) { line_end = static_cast<const char*>(std::memchr(p, '\n', size_t(header_end - p))); skip = 1; }
        if (!line_end) { line_end = static_cast<const char*>(std::memchr(p, '\r', size_t(header_end - p))); skip = 1; }
        if (!line_end) { line_end = header_end; skip = 0; }
        if (first) {
            const int r = parse_first_line(p, size_t(line_end - p));
            if (r != 0) return r;
            first = false;
        } else if (line_end > p && (*p == ' ' || *p == '\t')) {
            if (previous) {
                previous->value.append(p, line_end);
                if (!previous->all_values.empty()) previous->all_values.back() = previous->value;
            }
        } else if (const char* colon = static_cast<const char*>(std::memchr(p, ':', size_t(line_end - p)))) {
            const pstring name = trimmed(p, colon);
            const pstring value = trimmed(colon + 1, line_end);
            add_field(name.c_str(), value.c_str());
            previous = &fields_[lower(name.c_str())];
        }
        if (skip == 0) break;
        p = line_end + skip;
    }
    content_length_ = static_cast<uint32_t>(std::strtoul(get_or_add_field("Content-Length").c_str(), nullptr, 10));
    content_type_ = get_or_add_field("Content-Type");
    has_body_ = content_length_ != 0 || !content_type_.empty();
    *consumed = end + term;
    return 0;
}

void http_header_base::to_string(pstring& out)
{
    out.clear();
    write_first_line(out);
    out += "\r\n";
    if (!content_type_.empty()) {
        if (content_length_) {
            char n[16];
            std::snprintf(n, sizeof n, "%u", content_length_);
            set_field("Content-Length", n);
        }
        set_field("Content-Type", content_type_.c_str());
    }
    for (const auto& e : fields_) {
        if (e.second.name.empty()) continue;  // placeholders left by get_or_add_field
        out += e.second.name;
        out += ": ";
        out += e.second.value;
        out += "\r\n";
    }
    out += "\r\n";
}

void request_header::clear()
{
    http_header_base::clear();
    method.clear();
    path.clear();
    query.clear();
    version.clear();
}

int request_header::parse_first_line(const char* bytes, size_t length)
{
    const char* end = bytes + length;
    const char* s1 = static_cast<const char*>(std::memchr(bytes, ' ', length));
    if (!s1) return -1;
    const char* s2 = static_cast<const char*>(std::memchr(s1 + 1, ' ', size_t(end - s1 - 1)));
    if (!s2) return -1;
    method.assign(bytes, s1);
    const pstring target(s1 + 1, s2);
    const size_t q = target.find('?');
    if (q == pstring::npos) {
        path = target;
        query.clear();
    } else {
        path = target.substr(0, q);
        query = target.substr(q + 1);
    }
    version.assign(s2 + 1, end);
    return 0;
}

void request_header::write_first_line(pstring& out)
{
    if (version.empty()) version = "HTTP/1.1";
    out += method;
    out += ' ';
    out += path;
    out += ' ';
    out += version;
}

void response_header::clear()
{
    http_header_base::clear();
    version.clear();
    reason.clear();
    status = 0;
}

int response_header::parse_first_line(const char* bytes, size_t length)
{
    const char* end = bytes + length;
    const char* s1 = static_cast<const char*>(std::memchr(bytes, ' ', length));
    if (!s1) return -1;
    const char* s2 = static_cast<const char*>(std::memchr(s1 + 1, ' ', size_t(end - s1 - 1)));
    if (!s2) return -1;
    version.assign(bytes, s1);
    status = static_cast<int32_t>(std::strtol(pstring(s1 + 1, s2).c_str(), nullptr, 10));
    reason.assign(s2 + 1, end);
    return 0;
}

void response_header::write_first_line(pstring& out)
{
    if (version.empty()) version = "HTTP/1.1";
    char code[16];
    std::snprintf(code, sizeof code, " %d ", status);
    out += version;
    out += code;
    out += reason;
}

}  // namespace httpp
