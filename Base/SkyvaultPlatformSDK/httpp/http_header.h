#pragma once
// Header blocks of HTTP-style messages (HTTP and RTSP): the first line, fields kept by
// lower-cased name, parsing and writing. Every value of a field that came more than once is
// kept (all_values), so the authentication schemes a server offers in several
// WWW-Authenticate fields are all seen; get_field answers the last one.
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "bt/mem_pool.h"

namespace httpp {

using bt::pstring;

// Largest header block accepted.
constexpr size_t kMaxHeader = 3072;

class http_header_base {
public:
    struct field {
        pstring name;   // as last given
        pstring value;  // the last value
        std::vector<pstring, bt::pool_allocator<pstring>> all_values;
    };
    using field_map = std::map<pstring, field, std::less<pstring>, bt::pool_allocator<std::pair<const pstring, field>>>;

    virtual ~http_header_base() = default;
    virtual void clear();
    virtual int kind() const = 0;  // 0 request, 1 response

    pstring get_field(const char* name) const;
    const std::vector<pstring, bt::pool_allocator<pstring>>* all_values(const char* name) const;
    pstring& get_or_add_field(const char* name);
    // A null value removes the field.
    void set_field(const char* name, const char* value);
    // Appends a value to the field's list (parsing); the last value wins for get_field.
    void add_field(const char* name, const char* value);

    // 0 complete (consumed = header bytes with the empty line), 1 need more, -1 too long or
    // malformed.
    int parse(const char* bytes, size_t length, size_t* consumed);
    void to_string(pstring& out);

    uint32_t content_length() const { return content_length_; }
    void set_content_length(uint32_t n) { content_length_ = n; }
    const pstring& content_type() const { return content_type_; }
    void set_content_type(const char* t) { content_type_ = t ? t : ""; }
    bool has_body() const { return has_body_; }
    const field_map& fields() const { return fields_; }

protected:
    virtual int parse_first_line(const char* bytes, size_t length) = 0;
    virtual void write_first_line(pstring& out) = 0;

private:
    field_map fields_;
    bool has_body_ = false;
    uint32_t content_length_ = 0;
    pstring content_type_;
};

class request_header : public http_header_base {
public:
    void clear() override;
    int kind() const override { return 0; }
    pstring method, path, query, version;

protected:
    int parse_first_line(const char* bytes, size_t length) override;
    void write_first_line(pstring& out) override;
};

class response_header : public http_header_base {
public:
    void clear() override;
    int kind() const override { return 1; }
    pstring version;
    int32_t status = 0;
    pstring reason;

protected:
    int parse_first_line(const char* bytes, size_t length) override;
    void write_first_line(pstring& out) override;
};

// Finds the end of a header block: the first "\r\n\r\n", else "\n\n", else "\r\r".
// Answers the offset of the terminator and its length, or false.
bool find_header_end(const char* bytes, size_t length, size_t* end, size_t* terminator);

}  // namespace httpp
