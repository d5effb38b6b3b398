// Fuzz target over the readers of a terminal's replies as a caller meets them: two replies to
// the same query, the first sizing the caller's buffers and the second filling them (a
// terminal may answer differently the second time). The input is the two reply bodies,
// split at the first zero byte. Every buffer is exactly as large as the first reply asked
// for, so a write past one is a sanitizer report; every text stays terminated.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "protocol/TerminalProtocol.h"

namespace {

template <size_t N>
void check_terminated(const char (&field)[N])
{
    if (strnlen(field, N) >= N) std::abort();
}

void read_persons(const mirel::Reply& reply)
{
    const int32_t size = mirel::ReadPersons(reply, nullptr, 0);
    if (size < 0) std::abort();
    const int32_t capacity = size < 3 ? size : 3;
    std::unique_ptr<Mrl_PersonInfo[]> persons(new Mrl_PersonInfo[capacity > 0 ? capacity : 1]());
    const int32_t n = mirel::ReadPersons(reply, persons.get(), capacity);
    if (n < 0 || n > (capacity > 0 ? capacity : 1)) std::abort();
    for (int32_t i = 0; i < n && i < capacity; ++i) {
        check_terminated(persons[i].id);
        check_terminated(persons[i].name);
        check_terminated(persons[i].idcardNum);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    const void* zero = std::memchr(data, 0, size);
    const size_t cut = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - data) : size;
    const mirel::Reply first(std::string(text, cut));
    const mirel::Reply second(cut < size ? std::string(text + cut + 1, size - cut - 1) : std::string());

    // Faces: the lengths from the first reply, the features from the second.
    Mrl_FaceInfo faces[3] = {};
    const int32_t n = mirel::ReadFaces(first, faces, 3);
    if (n < 0 || n > 3) std::abort();
    std::vector<std::unique_ptr<unsigned char[]>> buffers;
    for (int32_t i = 0; i < n; ++i) {
        if (faces[i].dataLength < 0) std::abort();
        buffers.emplace_back(new unsigned char[static_cast<size_t>(faces[i].dataLength) + 1]);
        faces[i].data = buffers.back().get();
    }
    bool tooSmall = false;
    const int32_t again = mirel::ReadFaces(second, faces, n, &tooSmall);
    if (again < 0 || again > n) std::abort();
    for (int32_t i = 0; i < again; ++i) {
        check_terminated(faces[i].personId);
        check_terminated(faces[i].faceId);
        check_terminated(faces[i].featureKey);
        check_terminated(faces[i].path);
    }

    for (const mirel::Reply* r : {&first, &second}) {
        read_persons(*r);
        Mrl_RecordPage page{};
        const int32_t records = mirel::ReadRecords(*r, &page, nullptr, 0);
        const int32_t capacity = records > 0 && records < 4 ? records : 4;
        std::unique_ptr<Mrl_RecordInfo[]> out(new Mrl_RecordInfo[capacity]());
        const int32_t got = mirel::ReadRecords(*r, &page, out.get(), capacity);
        if (got < 0 || got > capacity) std::abort();
        for (int32_t i = 0; i < got; ++i) {
            check_terminated(out[i].path);
            check_terminated(out[i].personId);
        }
        Mrl_ConfigInfo config{};
        mirel::ReadConfig(r->data(), &config);
        check_terminated(config.companyName);
        check_terminated(config.wg);
        Mrl_PersonInfo one{};
        mirel::ReadPerson(r->data(), &one);
        check_terminated(one.name);
        if (r->refusalCode() != 0 && r->ok()) std::abort();
    }
    return 0;
}
