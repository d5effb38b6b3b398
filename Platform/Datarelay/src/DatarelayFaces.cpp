// Face libraries: the device face library of a logged-in qx device (the face calls keyed by a
// login handle) and face servers, which are qx face devices logged in by address. What the
// face server keeps beyond its face device goes to the server's own interface
// (DatarelayFaceServers.cpp).
#include "DatarelayFaceServer.h"
#include "DatarelayHost.h"

#include "FaceServerSdk.h"
#include "KelmarFaceRecords.h"
#include "PluginFamily.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int kQxFamily = 1;
constexpr int kFaceImageRecordSize = sizeof(Kelmar_FACE_PICTURE);
// A device face group, and the face-server library record it is reported as.
constexpr size_t kFaceGroupBytes = sizeof(Kelmar_FACE_LIB);
constexpr size_t kFaceLibraryBytes = 268;
constexpr size_t kFaceLibraryNameAt = 64;
// The comparison record of the device's history, and the face-server history record.
constexpr size_t kFaceCompareBytes = sizeof(Kelmar_FACE_RESULT);
constexpr size_t kFaceHistoryBytes = DATARELAY_FACE_HISTORY_SIZE;

intptr_t P(const void* pointer)
{
    return reinterpret_cast<intptr_t>(pointer);
}

} // namespace

template <typename Call>
int CDatarelayHost::WithFaceLibrary(int handle, Call call)
{
    Session s;
    if (!SessionOf(handle, &s))
        return DATARELAY_ERR_NO_SESSION;
    return call(s.plugin->Sdk(), s.pluginLogin);
}

int CDatarelayHost::GetFaceLibs(int handle, void* libs, int capacity, int* count, int timeoutMs)
{
    if (!libs || capacity <= 0 || !count)
        return DATARELAY_ERR_PARAM;
    return WithFaceLibrary(handle, [&](const PluginExports& sdk, int32_t login) {
        return sdk.SDK_FACE_GetAllGroups ? sdk.SDK_FACE_GetAllGroups(login, P(libs), capacity, P(count), timeoutMs)
                                         : DATARELAY_ERR_NOT_SUPPORTED;
    });
}

int CDatarelayHost::AddFacePerson(int handle, const char* libraryId, const void* person, char* personIdOut,
                                  int personIdSize)
{
    if (!libraryId || !person)
        return DATARELAY_ERR_PARAM;
    return WithFaceLibrary(handle, [&](const PluginExports& sdk, int32_t login) {
        if (!sdk.SDK_FACE_AddPerson)
            return static_cast<int>(DATARELAY_ERR_NOT_SUPPORTED);
        // The plug-in writes the new id into the record: work on a copy of the caller's.
        unsigned char record[812];
        std::memcpy(record, person, sizeof record);
        const int result = sdk.SDK_FACE_AddPerson(login, P(libraryId), P(record), 0, 0);
        if (result == 0 && personIdOut && personIdSize > 0)
            std::snprintf(personIdOut, static_cast<size_t>(personIdSize), "%.31s", reinterpret_cast<char*>(record));
        return result;
    });
}

int CDatarelayHost::ModifyFacePerson(int handle, const char* libraryId, const void* person)
{
    if (!person)
        return DATARELAY_ERR_PARAM;
    return WithFaceLibrary(handle, [&](const PluginExports& sdk, int32_t login) {
        return sdk.SDK_FACE_ModifyPerson ? sdk.SDK_FACE_ModifyPerson(login, P(libraryId), P(person))
                                         : DATARELAY_ERR_NOT_SUPPORTED;
    });
}

int CDatarelayHost::QueryFacePersons(int handle, const void* condition, void* persons, int capacity, int* count)
{
    if (!condition || !persons || capacity <= 0 || !count)
        return DATARELAY_ERR_PARAM;
    return WithFaceLibrary(handle, [&](const PluginExports& sdk, int32_t login) {
        return sdk.SDK_FACE_GetPersonByCond
                   ? sdk.SDK_FACE_GetPersonByCond(login, P(condition), P(persons), capacity, P(count))
                   : DATARELAY_ERR_NOT_SUPPORTED;
    });
}

int CDatarelayHost::AddFacePicture(int handle, const char* personId, const char* data, int length, void* pictureOut,
                                   int timeoutMs)
{
    if (!personId || !data || length <= 0)
        return DATARELAY_ERR_PARAM;
    return WithFaceLibrary(handle, [&](const PluginExports& sdk, int32_t login) {
        return sdk.SDK_FACE_AddFaceImage
                   ? sdk.SDK_FACE_AddFaceImage(login, P(personId), P(data), length, P(pictureOut), timeoutMs)
                   : DATARELAY_ERR_NOT_SUPPORTED;
    });
}

int CDatarelayHost::DownloadFacePicture(int handle, const void* picture, char* path, int pathLength, int* size)
{
    if (!picture || !path || pathLength <= 0)
        return DATARELAY_ERR_PARAM;
    return WithFaceLibrary(handle, [&](const PluginExports& sdk, int32_t login) {
        // The face image record opens with its id.
        return sdk.SDK_FACE_GetFaceImage ? sdk.SDK_FACE_GetFaceImage(login, P(picture), P(path), pathLength, P(size))
                                         : DATARELAY_ERR_NOT_SUPPORTED;
    });
}

int CDatarelayHost::DeleteFacePicture(int handle, const void* picture)
{
    if (!picture)
        return DATARELAY_ERR_PARAM;
    return WithFaceLibrary(handle, [&](const PluginExports& sdk, int32_t login) {
        char id[33] = {};
        std::memcpy(id, picture, 32);
        static_assert(sizeof id - 1 < kFaceImageRecordSize, "the id lies in the record");
        return sdk.SDK_FACE_DelFaceImage ? sdk.SDK_FACE_DelFaceImage(login, P(id)) : DATARELAY_ERR_NOT_SUPPORTED;
    });
}

int CDatarelayHost::SearchFaceRecords(int handle, void* condition, void* results, int maxCount, int* count)
{
    if (!condition || !results || maxCount <= 0 || !count)
        return DATARELAY_ERR_PARAM;
    return WithFaceLibrary(handle, [&](const PluginExports& sdk, int32_t login) {
        return sdk.SDK_FACE_SearchHistory ? sdk.SDK_FACE_SearchHistory(login, P(condition), P(results), maxCount, P(count))
                                          : DATARELAY_ERR_NOT_SUPPORTED;
    });
}

// A face record's capture, asked for by the reference the record carries; it arrives later
// as a fetched picture.
int CDatarelayHost::FaceTextRequest(int handle, const char* pictureReference)
{
    if (!pictureReference || !*pictureReference)
        return DATARELAY_ERR_PARAM;
    return WithFaceLibrary(handle, [&](const PluginExports& sdk, int32_t login) {
        return sdk.SDK_DownloadAlarmPicture ? sdk.SDK_DownloadAlarmPicture(login, P(pictureReference))
                                            : DATARELAY_ERR_NOT_SUPPORTED;
    });
}

// ---- Face servers ----------------------------------------------------------------------------

int CDatarelayHost::FaceServerLogin(const char* address, int port, const char* user, const char* password, int* error)
{
    if (error)
        *error = 0;
    if (!address || !user || !password)
        return DATARELAY_ERR_PARAM;
    DeviceLoginInfo info;
    std::memset(&info, 0, sizeof info);
    info.nIsLogin = 1;
    std::snprintf(info.szAddress, sizeof info.szAddress, "%s", address);
    info.nPort = port;
    std::snprintf(info.szUser, sizeof info.szUser, "%s", user);
    std::snprintf(info.szPassword, sizeof info.szPassword, "%s", password);
    info.nManufactory = kQxFamily;
    // A face server is a qx face device: its login is a device login, keyed by the same id,
    // and a login on the server's own interface beside it. Either refusal refuses both.
    const int id = LoginDevice(&info, error);
    if (id < 0)
        return id;
    const int32_t server = FSNET_Login(address, port, user, password);
    if (server < 0) {
        int ignored = 0;
        LogoutDevice(id, &ignored);
        if (error)
            *error = server;
        return server;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faceServers[id] = server;
    return id;
}

int CDatarelayHost::FaceServerLogout(int id)
{
    int32_t server = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_faceServers.find(id);
        if (found == m_faceServers.end())
            return DATARELAY_ERR_NO_SESSION;
        server = found->second;
        m_faceServers.erase(found);
    }
    FSNET_Logout(server);
    int error = 0;
    return LogoutDevice(id, &error);
}

int CDatarelayHost::FaceServerQueryLibs(int id, int, const char*, void* buffer, int* count)
{
    if (!buffer || !count || *count <= 0)
        return DATARELAY_ERR_PARAM;
    // The device's groups (716 bytes each) become the face-server library records the caller
    // gave room for: the id at 0, the name at kLibraryNameAt.
    const int capacity = *count;
    std::vector<unsigned char> groups(static_cast<size_t>(capacity) * kFaceGroupBytes, 0);
    int found = 0;
    const int result = GetFaceLibs(id, groups.data(), capacity, &found, 5000);
    if (result < 0)
        return result;
    found = std::max(0, std::min(found, capacity));
    auto* out = static_cast<unsigned char*>(buffer);
    std::memset(out, 0, static_cast<size_t>(found) * kFaceLibraryBytes);
    for (int i = 0; i < found; ++i) {
        const unsigned char* g = groups.data() + static_cast<size_t>(i) * kFaceGroupBytes;
        unsigned char* l = out + static_cast<size_t>(i) * kFaceLibraryBytes;
        std::memcpy(l, g, strnlen(reinterpret_cast<const char*>(g), 31));
        std::memcpy(l + kFaceLibraryNameAt, g + 36, strnlen(reinterpret_cast<const char*>(g + 36), 31));
    }
    *count = found;
    return result;
}

// A face server's history (kind 2) from a qx face device: its recognition history, each
// 1,260-byte comparison record reported as a face-server history record: the key of the
// server's camera that saw it at 0 (a match on the face device's channel c is one of the
// server's camera c, in the server's order; empty when the server has no such camera), the
// channel at 64, the alarm kind at 68 (202 a known person, 206 a stranger), the time at 72
// (seconds since 1970) and the record id char[32] at 80. The query holds the kind wanted at
// 4, the begin and end times at 8 and 16, and the room at 60.
int CDatarelayHost::QueryRecords(int handle, int, int kind, RecordQuery query, int*, void* records, int* count)
{
    if (!records || !count)
        return DATARELAY_ERR_PARAM;
    *count = 0;
    if (kind != 2)
        return DATARELAY_ERR_NOT_SUPPORTED;
    int32_t capacity = 0, wanted = 0;
    int64_t begin = 0, end = 0;
    std::memcpy(&wanted, query.data + 4, 4);
    std::memcpy(&begin, query.data + 8, 8);
    std::memcpy(&end, query.data + 16, 8);
    std::memcpy(&capacity, query.data + 60, 4);
    if (capacity <= 0)
        return DATARELAY_ERR_PARAM;
    const std::vector<std::string> cameraKeys = FaceServerCameraKeys(handle);
    return WithFaceLibrary(handle, [&](const PluginExports& sdk, int32_t login) {
        if (!sdk.SDK_FACE_SearchHistory)
            return static_cast<int>(DATARELAY_ERR_NOT_SUPPORTED);
        // The history search's condition: the time range, and the kind of record wanted in
        // the word the qx family reads as its record kind (1 matches, 2 strangers).
        Kelmar_FACE_SEARCH_COND condition;
        std::memset(&condition, 0, sizeof condition);
        auto local = [](int64_t seconds) {
            const std::time_t t = static_cast<std::time_t>(seconds);
            std::tm tm{};
            localtime_r(&t, &tm);
            return tm;
        };
        const std::tm from = local(begin), to = local(end);
        condition.nStartYear = from.tm_year + 1900;
        condition.nStartMonth = from.tm_mon + 1;
        condition.nStartDay = from.tm_mday;
        condition.nStartHour = from.tm_hour;
        condition.nStartMinute = from.tm_min;
        condition.nStartSecond = from.tm_sec;
        condition.nEndYear = to.tm_year + 1900;
        condition.nEndMonth = to.tm_mon + 1;
        condition.nEndDay = to.tm_mday;
        condition.nEndHour = to.tm_hour;
        condition.nEndMinute = to.tm_min;
        condition.nEndSecond = to.tm_sec;
        condition.nSkinColor = wanted == 202 ? 1 : wanted == 206 ? 2 : 0;
        std::vector<unsigned char> results(static_cast<size_t>(capacity) * kFaceCompareBytes, 0);
        int32_t found = 0;
        const int result =
            sdk.SDK_FACE_SearchHistory(login, P(&condition), P(results.data()), capacity, P(&found));
        if (result < 0)
            return result;
        found = std::max(0, std::min(found, capacity));
        auto* out = static_cast<unsigned char*>(records);
        int32_t written = 0;
        for (int32_t i = 0; i < found; ++i) {
            Kelmar_FACE_RESULT r;
            std::memcpy(&r, results.data() + static_cast<size_t>(i) * kFaceCompareBytes, sizeof r);
            // A record names its person when it is a match; a device that does not sort by
            // kind hands over both kinds, so the kind wanted is kept here.
            const int32_t alarmKind = r.szPersonKey[0] != '\0' ? 202 : 206;
            if ((wanted == 202 || wanted == 206) && alarmKind != wanted)
                continue;
            unsigned char* h = out + static_cast<size_t>(written++) * kFaceHistoryBytes;
            std::memset(h, 0, kFaceHistoryBytes);
            if (r.nChannel >= 0 && static_cast<size_t>(r.nChannel) < cameraKeys.size())
                std::memcpy(h, cameraKeys[static_cast<size_t>(r.nChannel)].data(),
                            std::min<size_t>(cameraKeys[static_cast<size_t>(r.nChannel)].size(), 63));
            std::memcpy(h + 64, &r.nChannel, 4);
            std::memcpy(h + 68, &alarmKind, 4);
            std::tm tm{};
            tm.tm_year = r.nYear - 1900;
            tm.tm_mon = r.nMonth - 1;
            tm.tm_mday = r.nDay;
            tm.tm_hour = r.nHour;
            tm.tm_min = r.nMinute;
            tm.tm_sec = r.nSecond;
            tm.tm_isdst = -1;
            const int64_t seconds = r.nYear > 0 ? static_cast<int64_t>(std::mktime(&tm)) : 0;
            std::memcpy(h + 72, &seconds, 8);
            std::memcpy(h + 80, r.szRecordId, strnlen(r.szRecordId, sizeof r.szRecordId - 1));
        }
        *count = written;
        return written;
    });
}
