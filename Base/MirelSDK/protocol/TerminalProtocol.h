#pragma once
// The face terminal's commands (method, path, query or form body) and the reading of its
// JSON replies into the Mrl_ records. Every value is escaped, so whatever a name holds it
// stays one field. A reply member of another JSON type than the one expected reads as
// missing.
#include <json/value.h>

#include <cstdint>
#include <string>

#include "MirelSDK.h"

namespace mirel {

// One request: a GET when the body is empty, else a form POST.
struct Command {
    std::string path;   // with the query, if any
    std::string body;
};

std::string TerminalUrl(const std::string& ip, int port, const Command& c);
std::string ListenerUrl(const std::string& listenAddress, const char* path);

// Builders; pw is the session's device password.
Command GetDeviceKey(const std::string& pw);
Command SetPassword(const std::string& pw);
Command SetHeartbeatPush(const std::string& pw, const std::string& url);
Command SetRecognitionPush(const std::string& pw, const std::string& url);
Command AudioTalk(const std::string& pw);
Command PersonWrite(const std::string& pw, const Mrl_PersonInfo& person, bool create);
Command PersonDelete(const std::string& pw, const std::string& id);
Command PersonFind(const std::string& pw, const std::string& id);
Command PassTimeCreate(const std::string& pw, const Mrl_PassTimeInfo& passTime);
Command PassTimeDelete(const std::string& pw, const std::string& personId);
Command PermissionCreate(const std::string& pw, const Mrl_PermissionInfo& permission);
Command PermissionDelete(const std::string& pw, const std::string& personId);
Command FaceWrite(const std::string& pw, const Mrl_FaceInfo& face, bool create);
Command FaceDelete(const std::string& pw, const std::string& faceId);
Command PersonFacesDelete(const std::string& pw, const std::string& personId);
Command FaceFind(const std::string& pw, const std::string& personId);
Command RecordsFind(const std::string& pw, const Mrl_RecordQuery& query);
Command RecordsDelete(const std::string& pw, int kind, const Mrl_TimeInfo& before);
Command SetConfig(const std::string& pw, const Mrl_ConfigInfo& config);
Command SetTime(const std::string& pw, int64_t seconds);
Command IcCardRegister(const std::string& pw, const std::string& personId);
Command ScreenOrientation(const std::string& pw);

std::string CalendarTime(const Mrl_TimeInfo& t);
std::string PassPeriods(const Mrl_PassTimeInfo& p);

// Splits a picture address "ftp://[user@]host[:port]/path" (port 21 when none; the user
// information is never used). False unless the scheme is ftp and the path can be sent.
bool SplitPictureUrl(const std::string& url, std::string* host, int* port, std::string* path);

// A judged reply. A body that is not a JSON object is "result" 0, "success" false, no data.
class Reply {
public:
    explicit Reply(const std::string& body);
    bool json() const { return json_; }
    int result() const { return result_; }
    bool success() const { return success_; }
    bool ok() const { return result_ == 1 && success_; }
    // 0 when ok, else the code of the refusal (23 or 24).
    int refusalCode() const { return result_ != 1 ? MRL_ERR_RESULT : (success_ ? 0 : MRL_ERR_NOT_SUCCESS); }
    const Json::Value& data() const { return data_; }

private:
    bool json_ = false;
    int result_ = 0;
    bool success_ = false;
    Json::Value data_;
};

// Readers of the reply data; they write the caller's records as the command table says.
std::string ReadText(const Json::Value& object, const char* key);
void ReadPerson(const Json::Value& object, Mrl_PersonInfo* out);
// Person find: an array (n = min(size, capacity) entries; a null `out` gets the size), or
// one object (count 1); anything else 0.
int32_t ReadPersons(const Reply& r, Mrl_PersonInfo* out, int32_t capacity);
// Face find: up to `capacity` entries. An entry with a `data` buffer (dataLength + 1 bytes, by
// the dataLength it holds) gets a feature of at most dataLength bytes; a longer one is not
// copied and sets *tooSmall. Either way dataLength becomes the feature's length.
int32_t ReadFaces(const Reply& r, Mrl_FaceInfo* out, int32_t capacity, bool* tooSmall = nullptr);
int32_t ReadRecords(const Reply& r, Mrl_RecordPage* page, Mrl_RecordInfo* out, int32_t capacity);
void ReadConfig(const Json::Value& object, Mrl_ConfigInfo* out);

}  // namespace mirel
