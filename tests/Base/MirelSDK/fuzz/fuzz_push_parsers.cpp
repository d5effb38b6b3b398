// Fuzz target over what a terminal or a peer on the network controls: push bodies (heartbeat
// JSON and form text, recognition JSON with its inline picture), the picture decoder, and
// replies with the readers of their data. Every text field must stay terminated and every
// decoded picture within 3/4 of its text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "protocol/PushParsers.h"
#include "protocol/TerminalProtocol.h"
#include "protocol/TextCodecs.h"

namespace {

template <size_t N>
void check_terminated(const char (&field)[N])
{
    if (strnlen(field, N) >= N) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);

    Mrl_DeviceInfoRecord hb{};
    mirel::ParseHeartbeat(body, &hb);
    check_terminated(hb.deviceKey);
    check_terminated(hb.ip);
    check_terminated(hb.version);

    Mrl_EventRecord ev{};
    std::vector<unsigned char> picture;
    if (mirel::ParseRecognition(body, &ev, &picture)) {
        check_terminated(ev.deviceKey);
        check_terminated(ev.personId);
        check_terminated(ev.path);
        check_terminated(ev.type);
        if (ev.pictureLength < 0 || (ev.pictureLength > 0 && ev.picture != picture.data())) std::abort();
        if (static_cast<size_t>(ev.pictureLength) > size * 3 / 4) std::abort();
    }

    std::vector<unsigned char> decoded;
    if (mirel::DecodePicture(body, &decoded) && decoded.size() > size * 3 / 4) std::abort();

    const mirel::Reply reply(body);
    Mrl_PersonInfo persons[4] = {};
    const int32_t np = mirel::ReadPersons(reply, persons, 4);
    if (np < 0 || np > 4) std::abort();
    for (const auto& p : persons) check_terminated(p.name);
    // Faces as a caller reads them: lengths first, then the feature texts into buffers that fit.
    Mrl_FaceInfo faces[2] = {};
    if (mirel::ReadFaces(reply, faces, 2) > 2) std::abort();
    std::vector<unsigned char> feature0(static_cast<size_t>(faces[0].dataLength) + 1);
    std::vector<unsigned char> feature1(static_cast<size_t>(faces[1].dataLength) + 1);
    faces[0].data = feature0.data();
    faces[1].data = feature1.data();
    mirel::ReadFaces(reply, faces, 2);
    Mrl_RecordPage page{};
    Mrl_RecordInfo records[3] = {};
    if (mirel::ReadRecords(reply, &page, records, 3) > 3) std::abort();
    Mrl_ConfigInfo config{};
    mirel::ReadConfig(reply.data(), &config);
    check_terminated(config.wg);
    return 0;
}
