#pragma once
// Cuts a byte stream into HTTP-style messages (header, then Content-Length body bytes) and
// hands them to a listener.
#include <cstddef>
#include <cstdint>

#include "bt/byte_buffer.h"
#include "httpp/http_header.h"

namespace httpp {

class http_parse_listener {
public:
    virtual ~http_parse_listener() = default;
    virtual void on_header(http_header_base& header, intptr_t user_value) = 0;
    virtual void on_body(http_header_base& header, const char* bytes, uint32_t offset, uint32_t length, intptr_t user_value) = 0;
    virtual void on_error(intptr_t user_value) = 0;
};

class http_parse {
public:
    static constexpr size_t kPendingLimit = 4096;
    http_parse() = default;
    void set_listener(http_parse_listener* l, intptr_t user_value) { listener_ = l; user_value_ = user_value; }
    // Bit 0: report responses; bit 1: report requests.
    void set_accept_mask(int32_t mask) { accept_mask_ = mask; }
    void feed(const char* bytes, size_t length);
    void reset();

private:
    bool accepted(const http_header_base& h) const { return (accept_mask_ >> (h.kind() == 1 ? 0 : 1)) & 1; }
    http_header_base& choose(const char* first4);
    void header_done();
    void message_done();
    void fail();

    http_parse_listener* listener_ = nullptr;
    intptr_t user_value_ = 0;
    int32_t accept_mask_ = 1;
    bool in_body_ = false;
    uint32_t body_offset_ = 0;
    bt::byte_buffer<kPendingLimit> pending_;
    request_header request_;
    response_header response_;
    http_header_base* current_ = &request_;
};

}  // namespace httpp
