#include "httpp/http_parse.h"

#include <cstring>

namespace httpp {

http_header_base& http_parse::choose(const char* first4)
{
    const bool response = std::memcmp(first4, "HTTP", 4) == 0 || std::memcmp(first4, "http", 4) == 0;
    current_ = response ? static_cast<http_header_base*>(&response_) : &request_;
    return *current_;
}

void http_parse::reset()
{
    in_body_ = false;
    body_offset_ = 0;
    current_ = &request_;
    request_.clear();
    response_.clear();
    pending_.clear();
}

void http_parse::fail()
{
    if (listener_) listener_->on_error(user_value_);
    reset();
}

void http_parse::message_done() { reset(); }

void http_parse::header_done()
{
    in_body_ = true;
    body_offset_ = 0;
    if (accepted(*current_) && listener_) listener_->on_header(*current_, user_value_);
    if (!current_->has_body() || current_->content_length() == 0) message_done();
}

void http_parse::feed(const char* bytes, size_t length)
{
    while (length > 0) {
        if (in_body_) {
            const uint32_t want = current_->content_length() - body_offset_;
            const uint32_t chunk = length < want ? static_cast<uint32_t>(length) : want;
            if (accepted(*current_) && listener_) listener_->on_body(*current_, bytes, body_offset_, chunk, user_value_);
            body_offset_ += chunk;
            bytes += chunk;
            length -= chunk;
            if (body_offset_ >= current_->content_length()) message_done();
            continue;
        }
        if (pending_.length() == 0) {
            if (length < 4) {
                pending_.append(bytes, length);
                return;
            }
            size_t consumed = 0;
            const int r = choose(bytes).parse(bytes, length, &consumed);
            if (r < 0) return fail();
            if (r == 1) {
                if (length >= kPendingLimit) return fail();
                pending_.append(bytes, length);
                return;
            }
            bytes += consumed;
            length -= consumed;
            header_done();
            continue;
        }
        // Bytes pending: add as much as keeps them within the limit and parse from the start.
        const size_t before = pending_.length();
        const size_t room = kPendingLimit - before;
        const size_t take = length < room ? length : room;
        pending_.append(bytes, take);
        if (pending_.length() < 4) return;
        size_t consumed = 0;
        const char* data = reinterpret_cast<const char*>(pending_.data());
        const int r = choose(data).parse(data, pending_.length(), &consumed);
        if (r < 0) return fail();
        if (r == 1) {
            if (pending_.length() >= kPendingLimit) return fail();
            bytes += take;
            length -= take;
            continue;  // wait for more input (length is 0 unless the limit was hit)
        }
        const size_t used = consumed - before;  // header bytes that came from this input
        pending_.clear();
        bytes += used;
        length -= used;
        header_done();
    }
}

}  // namespace httpp
