#include "protocol/TerminalProtocol.h"

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "os/KxOS.h"
#include "protocol/TextCodecs.h"

namespace mirel {
namespace {

// key=value fields joined by "&", every value escaped.
class Form {
public:
    Form& add(const char* key, const std::string& value, bool keepLineBreaks = false)
    {
        if (!text_.empty()) text_ += '&';
        text_ += key;
        text_ += '=';
        text_ += EscapeValue(value, keepLineBreaks);
        return *this;
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

Command post(const char* path, const Form& f) { return Command{path, f.text()}; }

// One compact JSON object (members in byte order of their keys) and a line feed.
std::string compact_json(const Json::Value& v)
{
    Json::StreamWriterBuilder b;
    b["indentation"] = "";
    b["emitUTF8"] = true;
    return Json::writeString(b, v) + "\n";
}

std::string number(int64_t v)
{
    char buf[32];
    Kx_OS::FormatShort(buf, "%lld", static_cast<long long>(v));
    return buf;
}

int32_t int_of(const Json::Value& o, const char* key)
{
    if (!o.isObject()) return 0;
    const Json::Value& v = o[key];
    return v.isInt() ? v.asInt() : 0;
}

int64_t int64_of(const Json::Value& o, const char* key)
{
    if (!o.isObject()) return 0;
    const Json::Value& v = o[key];
    return v.isInt64() ? v.asInt64() : 0;
}

void copy_text(const Json::Value& o, const char* key, char* field, size_t capacity)
{
    Kx_OS::CopyIfFits(field, capacity, ReadText(o, key));
}

}  // namespace

std::string TerminalUrl(const std::string& ip, int port, const Command& c)
{
    return "http://" + ip + ":" + std::to_string(port) + c.path;
}

std::string ListenerUrl(const std::string& listenAddress, const char* path)
{
    return "http://" + listenAddress + path;
}

std::string CalendarTime(const Mrl_TimeInfo& t)
{
    char buf[32];
    Kx_OS::FormatShort(buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buf;
}

std::string PassPeriods(const Mrl_PassTimeInfo& p)
{
    std::string out;
    const int n = std::min<int>(p.count, MRL_MAX_PASS_PERIODS);
    for (int i = 0; i < n; ++i) {
        const Mrl_PassPeriod& e = p.periods[i];
        char buf[32];
        Kx_OS::FormatShort(buf, "%02d:%02d:%02d,%02d:%02d:%02d", e.startHour, e.startMinute, e.startSecond, e.endHour,
                           e.endMinute, e.endSecond);
        if (i) out += ',';
        out += buf;
    }
    return out;
}

Command GetDeviceKey(const std::string& pw) { return Command{"/getDeviceKey?pass=" + EscapeValue(pw), ""}; }

Command SetPassword(const std::string& pw) { return post("/setPassWord", Form().add("oldPass", pw).add("newPass", pw)); }

Command SetHeartbeatPush(const std::string& pw, const std::string& url)
{
    return post("/setDeviceHeartBeat", Form().add("pass", pw).add("url", url));
}

Command SetRecognitionPush(const std::string& pw, const std::string& url)
{
    return post("/setIdentifyCallBack", Form().add("pass", pw).add("callbackUrl", url));
}

Command AudioTalk(const std::string& pw) { return post("/audioTalk", Form().add("pass", pw)); }

Command PersonWrite(const std::string& pw, const Mrl_PersonInfo& person, bool create)
{
    Json::Value v(Json::objectValue);
    v["id"] = std::string(person.id, strnlen(person.id, sizeof person.id));
    v["idcardNum"] = std::string(person.idcardNum, strnlen(person.idcardNum, sizeof person.idcardNum));
    v["name"] = std::string(person.name, strnlen(person.name, sizeof person.name));
    return post(create ? "/person/create" : "/person/update", Form().add("pass", pw).add("person", compact_json(v)));
}

Command PersonDelete(const std::string& pw, const std::string& id)
{
    return post("/person/delete", Form().add("pass", pw).add("id", id));
}

Command PersonFind(const std::string& pw, const std::string& id)
{
    return post("/person/find", Form().add("pass", pw).add("id", id));
}

Command PassTimeCreate(const std::string& pw, const Mrl_PassTimeInfo& p)
{
    Json::Value v(Json::objectValue);
    v["passtime"] = PassPeriods(p);
    v["personId"] = std::string(p.personId, strnlen(p.personId, sizeof p.personId));
    return post("/person/createPasstime", Form().add("pass", pw).add("passtime", compact_json(v)));
}

Command PassTimeDelete(const std::string& pw, const std::string& personId)
{
    return post("/person/deletePasstime", Form().add("pass", pw).add("personId", personId));
}

Command PermissionCreate(const std::string& pw, const Mrl_PermissionInfo& p)
{
    return post("/person/permissionsCreate",
                Form()
                    .add("pass", pw)
                    .add("personId", std::string(p.personId, strnlen(p.personId, sizeof p.personId)))
                    .add("time", CalendarTime(p.time)));
}

Command PermissionDelete(const std::string& pw, const std::string& personId)
{
    return post("/person/permissionsDelete", Form().add("pass", pw).add("personId", personId));
}

Command FaceWrite(const std::string& pw, const Mrl_FaceInfo& face, bool create)
{
    const size_t n = face.data && face.dataLength > 0 ? static_cast<size_t>(face.dataLength) : 0;
    return post(create ? "/face/create" : "/face/update",
                Form()
                    .add("pass", pw)
                    .add("personId", std::string(face.personId, strnlen(face.personId, sizeof face.personId)))
                    .add("faceId", std::string(face.faceId, strnlen(face.faceId, sizeof face.faceId)))
                    .add("imgBase64", EncodeFacePicture(face.data, n), true));
}

Command FaceDelete(const std::string& pw, const std::string& faceId)
{
    return post("/face/delete", Form().add("pass", pw).add("faceId", faceId));
}

Command PersonFacesDelete(const std::string& pw, const std::string& personId)
{
    return post("/face/deletePerson", Form().add("pass", pw).add("personId", personId));
}

Command FaceFind(const std::string& pw, const std::string& personId)
{
    return post("/face/find", Form().add("pass", pw).add("personId", personId));
}

Command RecordsFind(const std::string& pw, const Mrl_RecordQuery& q)
{
    Form f;
    f.add("pass", pw)
        .add("personId", std::string(q.personId, strnlen(q.personId, sizeof q.personId)))
        .add("length", number(q.length))
        .add("index", number(q.index));
    if (q.useTimeRange) {
        f.add("startTime", CalendarTime(q.startTime)).add("endTime", CalendarTime(q.endTime));
    } else {
        f.add("startTime", "0").add("endTime", "0");
    }
    return Command{std::string(q.kind == 1 ? "/findICRecords" : "/findRecords") + "?" + f.text(), ""};
}

Command RecordsDelete(const std::string& pw, int kind, const Mrl_TimeInfo& before)
{
    return post(kind == 1 ? "/deleteICRecords" : "/deleteRecords", Form().add("pass", pw).add("time", CalendarTime(before)));
}

Command SetConfig(const std::string& pw, const Mrl_ConfigInfo& c)
{
    auto text = [](const char* field, size_t cap) { return std::string(field, strnlen(field, cap)); };
    Json::Value v(Json::objectValue);
    v["companyName"] = text(c.companyName, sizeof c.companyName);
    v["recRank"] = c.recRank;
    v["identifyDistance"] = c.identifyDistance;
    v["idetifyScores"] = c.idetifyScores;
    v["saveIdentifyTime"] = c.saveIdentifyTime;
    v["ttsModType"] = c.ttsModType;
    v["ttsModContent"] = text(c.ttsModContent, sizeof c.ttsModContent);
    v["comModType"] = c.comModType;
    v["comModContent"] = text(c.comModContent, sizeof c.comModContent);
    v["displayModType"] = c.displayModType;
    v["displayModContent"] = text(c.displayModContent, sizeof c.displayModContent);
    v["slogan"] = text(c.slogan, sizeof c.slogan);
    v["intro"] = text(c.intro, sizeof c.intro);
    v["recStrangerType"] = c.recStrangerType;
    v["recStrangerTimesThreshold"] = c.recStrangerTimesThreshold;
    v["ttsModStrangerType"] = c.ttsModStrangerType;
    v["ttsModStrangerContent"] = text(c.ttsModStrangerContent, sizeof c.ttsModStrangerContent);
    v["multiplayerDetection"] = c.multiplayerDetection;
    v["wg"] = text(c.wg, sizeof c.wg);
    v["wgValue"] = c.wgValue;
    return post("/setConfig", Form().add("pass", pw).add("config", compact_json(v)));
}

Command SetTime(const std::string& pw, int64_t seconds)
{
    return post("/setTime", Form().add("pass", pw).add("timestamp", number(seconds)));
}

Command IcCardRegister(const std::string& pw, const std::string& personId)
{
    return post("/face/icCardRegist", Form().add("pass", pw).add("personId", personId));
}

Command ScreenOrientation(const std::string& pw)
{
    return post("/setScreenOrt", Form().add("pass", pw).add("orientation", "1"));
}

// A picture address "ftp://[user@]host[:port]/path": false unless the scheme is ftp and the
// path can be sent.
bool SplitPictureUrl(const std::string& url, std::string* host, int* port, std::string* path)
{
    const size_t sep = url.find("://");
    if (sep == std::string::npos) return false;
    std::string scheme = url.substr(0, sep);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "ftp") return false;
    const size_t start = sep + 3;
    const size_t slash = url.find('/', start);
    if (slash == std::string::npos) return false;
    std::string authority = url.substr(start, slash - start);
    const size_t at = authority.rfind('@');
    if (at != std::string::npos) authority.erase(0, at + 1);  // user information is never used
    *port = 21;
    const size_t colon = authority.rfind(':');
    if (colon != std::string::npos && authority.find(']') == std::string::npos) {
        const std::string digits = authority.substr(colon + 1);
        if (!digits.empty()) {
            if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
            *port = std::atoi(digits.c_str());
            if (*port <= 0 || *port > 65535) return false;
        }
        authority.erase(colon);
    }
    *host = authority;
    *path = url.substr(slash + 1);
    if (host->empty() || path->empty()) return false;
    return path->find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

Reply::Reply(const std::string& body)
{
    Json::CharReaderBuilder b;
    b["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(body.data(), body.data() + body.size(), &root, &errors) || !root.isObject()) return;
    json_ = true;
    result_ = int_of(root, "result");
    const Json::Value& s = root["success"];
    success_ = s.isBool() && s.asBool();
    data_ = root["data"];
}

std::string ReadText(const Json::Value& o, const char* key)
{
    if (!o.isObject()) return std::string();
    const Json::Value& v = o[key];
    return v.isString() ? v.asString() : std::string();
}

void ReadPerson(const Json::Value& o, Mrl_PersonInfo* out)
{
    if (!out) return;
    copy_text(o, "id", out->id, sizeof out->id);
    copy_text(o, "idcardNum", out->idcardNum, sizeof out->idcardNum);
    copy_text(o, "name", out->name, sizeof out->name);
}

int32_t ReadPersons(const Reply& r, Mrl_PersonInfo* out, int32_t capacity)
{
    const Json::Value& d = r.data();
    if (d.isArray()) {
        const int32_t size = static_cast<int32_t>(std::min<Json::ArrayIndex>(d.size(), INT32_MAX));
        if (!out) return size;
        const int32_t n = std::min(size, std::max(capacity, 0));
        for (int32_t i = 0; i < n; ++i) ReadPerson(d[i], &out[i]);
        return n;
    }
    if (d.isObject()) {
        if (out && capacity > 0) ReadPerson(d, out);
        return (out && capacity <= 0) ? 0 : 1;
    }
    return 0;
}

int32_t ReadFaces(const Reply& r, Mrl_FaceInfo* out, int32_t capacity, bool* tooSmall)
{
    if (tooSmall) *tooSmall = false;
    const Json::Value& d = r.data();
    if (!d.isArray() || !out) return 0;
    const int32_t n = std::min(static_cast<int32_t>(std::min<Json::ArrayIndex>(d.size(), INT32_MAX)), std::max(capacity, 0));
    for (int32_t i = 0; i < n; ++i) {
        const Json::Value& e = d[i];
        Mrl_FaceInfo& f = out[i];
        copy_text(e, "personId", f.personId, sizeof f.personId);
        copy_text(e, "faceId", f.faceId, sizeof f.faceId);
        copy_text(e, "featureKey", f.featureKey, sizeof f.featureKey);
        copy_text(e, "path", f.path, sizeof f.path);
        const std::string feature = ReadText(e, "feature");
        const int32_t length = feature.size() < INT32_MAX ? static_cast<int32_t>(feature.size()) : 0;
        // The caller's buffer holds the dataLength it passed plus one byte: the terminal's
        // second answer may name a longer feature than its first, which then is not copied.
        if (f.data && length > 0) {
            if (length > f.dataLength) {
                if (tooSmall) *tooSmall = true;
            } else {
                std::memcpy(f.data, feature.c_str(), feature.size() + 1);
            }
        }
        f.dataLength = length;
    }
    return n;
}

int32_t ReadRecords(const Reply& r, Mrl_RecordPage* page, Mrl_RecordInfo* out, int32_t capacity)
{
    const Json::Value& d = r.data();
    if (!d.isObject()) return 0;
    const Json::Value& p = d["pageInfo"];
    if (page && p.isObject()) {
        page->index = int_of(p, "index");
        page->length = int_of(p, "length");
        page->size = int_of(p, "size");
        page->total = int_of(p, "total");
    }
    const Json::Value& recs = d["records"];
    if (!recs.isArray()) return 0;
    const int32_t size = static_cast<int32_t>(std::min<Json::ArrayIndex>(recs.size(), INT32_MAX));
    if (!out) return size;
    const int32_t n = std::min(size, std::max(capacity, 0));
    for (int32_t i = 0; i < n; ++i) {
        const Json::Value& e = recs[i];
        Mrl_RecordInfo& rec = out[i];
        rec.id = int64_of(e, "id");
        copy_text(e, "path", rec.path, sizeof rec.path);
        copy_text(e, "personId", rec.personId, sizeof rec.personId);
        rec.state = int_of(e, "state");
        rec.time = int64_of(e, "time");
        rec.type = int_of(e, "type");
    }
    return n;
}

void ReadConfig(const Json::Value& o, Mrl_ConfigInfo* c)
{
    if (!c || !o.isObject()) return;
    copy_text(o, "companyName", c->companyName, sizeof c->companyName);
    copy_text(o, "slogan", c->slogan, sizeof c->slogan);
    copy_text(o, "intro", c->intro, sizeof c->intro);
    copy_text(o, "nTtsModContent", c->ttsModContent, sizeof c->ttsModContent);
    copy_text(o, "displayModContent", c->displayModContent, sizeof c->displayModContent);
    copy_text(o, "ttsModStrangerContent", c->ttsModStrangerContent, sizeof c->ttsModStrangerContent);
    // The terminal fills at most 31 characters of "wg".
    Kx_OS::CopyIfFits(c->wg, 32, ReadText(o, "wg"));
    copy_text(o, "comModContent", c->comModContent, sizeof c->comModContent);
    c->recRank = int_of(o, "recRank");
    c->identifyDistance = int_of(o, "identifyDistance");
    c->idetifyScores = int_of(o, "idetifyScores");
    c->saveIdentifyTime = int_of(o, "saveIdentifyTime");
    c->ttsModType = int_of(o, "ttsModType");
    c->comModType = int_of(o, "comModType");
    c->displayModType = int_of(o, "displayModType");
    c->recStrangerType = int_of(o, "recStrangerType");
    c->recStrangerTimesThreshold = int_of(o, "recStrangerTimesThreshold");
    c->ttsModStrangerType = int_of(o, "ttsModStrangerType");
    c->multiplayerDetection = int_of(o, "multiplayerDetection");
    c->wgValue = int_of(o, "wgValue");
}

}  // namespace mirel
