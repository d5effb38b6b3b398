#include "os/KxOS.h"

#include "FixedText.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace Kx_OS {

bool AtomicCount::Add(int n)
{
    if (n < 1) return false;
    const bool first = (value_ += 1) == 1;
    value_ += n - 1;
    return first;
}

bool IReferable::Release()
{
    if (count_.Decrement()) {
        delete this;
        return true;
    }
    return false;
}

int Thread::Start(std::function<void()> routine)
{
    if (t_.joinable()) return -1;
    struct Gate {
        std::mutex m;
        std::condition_variable cv;
        bool open = false;
    };
    auto gate = std::make_shared<Gate>();
    try {
        t_ = std::thread([gate, routine = std::move(routine)] {
            {
                std::unique_lock<std::mutex> lk(gate->m);
                gate->cv.wait(lk, [&] { return gate->open; });
            }
            routine();
        });
    } catch (...) {
        return -1;
    }
    {
        std::lock_guard<std::mutex> lk(gate->m);
        gate->open = true;
    }
    gate->cv.notify_one();
    return 0;
}

int Thread::Join()
{
    if (!t_.joinable() || IsCurrent()) return -1;
    t_.join();
    return 0;
}

uint64_t TickCount64()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int SleepMs(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return 0;
}

size_t StrCopy(char* dst, const char* src, size_t capacity)
{
    if (!dst || capacity == 0) return 0;
    fixedtext::copy(dst, capacity, src);
    return std::strlen(dst);
}

size_t StrCat(char* dst, const char* src, size_t capacity)
{
    if (!dst || !src || capacity == 0) return 0;
    size_t end = 0;
    while (end < capacity - 1 && dst[end]) ++end;
    if (end == capacity - 1) {
        dst[end] = '\0';
        return 0;
    }
    size_t n = 0;
    while (end + n + 1 < capacity && src[n]) {
        dst[end + n] = src[n];
        ++n;
    }
    dst[end + n] = '\0';
    return n;
}

size_t StrCopyN(char* dst, size_t capacity, const char* src, size_t srcLength)
{
    if (srcLength < capacity) capacity = srcLength + 1;
    return StrCopy(dst, src, capacity);
}

char* StrToken(char* text, const char* delimiters, char** cursor)
{
    if (!cursor || !delimiters) return nullptr;
    char* at = text ? text : *cursor;
    if (!at) return nullptr;
    at += std::strspn(at, delimiters);
    if (*at == '\0') {
        *cursor = nullptr;
        return nullptr;
    }
    char* end = at + std::strcspn(at, delimiters);
    if (*end == '\0') {
        *cursor = nullptr;
    } else {
        *end = '\0';
        *cursor = end + 1;
    }
    return at;
}

bool CopyIfFits(char* dst, size_t capacity, const std::string& src)
{
    if (!dst || src.size() >= capacity) return false;
    std::memcpy(dst, src.c_str(), src.size() + 1);
    return true;
}

int FormatShort(char (&buffer)[32], const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, ap);
    va_end(ap);
    return n < 0 ? 0 : (n > 31 ? 31 : n);
}

}  // namespace Kx_OS

bool CStrParse::Parse()
{
    if (source.empty() || separator.empty()) return false;
    tokens.clear();
    std::string rest = source;
    while (!rest.empty()) {
        std::string token;
        const size_t at = rest.find(separator);
        if (at == std::string::npos) {
            token = rest;
            rest.clear();
        } else {
            token = rest.substr(0, at);
            rest.erase(0, at + separator.size());
        }
        if (trim) {
            const char* ws = " \t\r\n";
            const size_t b = token.find_first_not_of(ws);
            token = b == std::string::npos ? std::string() : token.substr(b, token.find_last_not_of(ws) - b + 1);
        }
        tokens.push_back(token);
    }
    if (source.size() >= separator.size() &&
        strcasecmp(source.c_str() + source.size() - separator.size(), separator.c_str()) == 0)
        tokens.emplace_back();
    return true;
}

std::string CStrParse::Get(int index)
{
    int at = index;
    if (index >= 0) {
        cursor = index + 1;
    } else {
        ++cursor;
        at = cursor - 1;
    }
    if (at < 0 || static_cast<size_t>(at) >= tokens.size()) return std::string();
    return tokens[static_cast<size_t>(at)];
}

int32_t CStrParse::GetInt()
{
    cursor = 2;
    if (tokens.size() < 2) return 0;
    return static_cast<int32_t>(std::atol(tokens[1].c_str()));
}
