#include "protocol/PushParsers.h"

#include <json/reader.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "os/KxOS.h"
#include "protocol/TerminalProtocol.h"
#include "protocol/TextCodecs.h"

namespace mirel {
namespace {

bool parse_object(const std::string& body, Json::Value* root)
{
    Json::CharReaderBuilder b;
    b["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    std::string errors;
    return reader->parse(body.data(), body.data() + body.size(), root, &errors) && root->isObject();
}

int64_t to_int64(const std::string& text)
{
    errno = 0;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    return errno == ERANGE ? 0 : static_cast<int64_t>(v);
}

int32_t to_int32(const std::string& text)
{
    const int64_t v = to_int64(text);
    return (v < INT32_MIN || v > INT32_MAX) ? 0 : static_cast<int32_t>(v);
}

void set_heartbeat_field(Mrl_DeviceInfoRecord* r, const std::string& key, const std::string& value)
{
    if (key == "deviceKey") Kx_OS::CopyIfFits(r->deviceKey, sizeof r->deviceKey, value);
    else if (key == "time") r->time = to_int64(value);
    else if (key == "ip") Kx_OS::CopyIfFits(r->ip, sizeof r->ip, value);
    else if (key == "personCount") r->personCount = to_int32(value);
    else if (key == "faceCount") r->faceCount = to_int32(value);
    else if (key == "version") Kx_OS::CopyIfFits(r->version, sizeof r->version, value);
}

}  // namespace

void ParseHeartbeat(const std::string& body, Mrl_DeviceInfoRecord* record)
{
    Json::Value root;
    if (parse_object(body, &root)) {
        for (const char* key : {"deviceKey", "time", "ip", "personCount", "faceCount", "version"}) {
            const Json::Value& v = root[key];
            if (v.isString()) set_heartbeat_field(record, key, v.asString());
        }
        return;
    }
    CStrParse fields;
    fields.separator = "&";
    fields.source = body;
    if (!fields.Parse()) return;
    for (const std::string& field : fields.tokens) {
        CStrParse pair;
        pair.separator = "=";
        pair.source = field;
        if (!pair.Parse()) continue;
        set_heartbeat_field(record, pair.Get(0), pair.Get(1));
    }
}

bool ParseRecognition(const std::string& body, Mrl_EventRecord* r, std::vector<unsigned char>* picture)
{
    Json::Value root;
    if (!parse_object(body, &root)) return false;
    Kx_OS::CopyIfFits(r->deviceKey, sizeof r->deviceKey, ReadText(root, "deviceKey"));
    Kx_OS::CopyIfFits(r->personId, sizeof r->personId, ReadText(root, "personId"));
    r->time = to_int64(ReadText(root, "time"));
    Kx_OS::CopyIfFits(r->ip, sizeof r->ip, ReadText(root, "ip"));
    Kx_OS::CopyIfFits(r->type, sizeof r->type, ReadText(root, "type"));
    Kx_OS::CopyIfFits(r->path, sizeof r->path, ReadText(root, "path"));
    const std::string text = ReadText(root, "picture");
    if (!text.empty() && DecodePicture(text, picture) && !picture->empty() && picture->size() <= INT32_MAX) {
        r->picture = picture->data();
        r->pictureLength = static_cast<int32_t>(picture->size());
    }
    const Json::Value& e = root["event"];
    r->event = e.isInt() ? e.asInt() : 0;
    return true;
}

}  // namespace mirel
