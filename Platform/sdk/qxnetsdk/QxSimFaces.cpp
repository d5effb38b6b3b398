// The face library of the simulated qx face devices and recorders: groups, persons and face
// images kept in memory, the recognition history, and bulk transfers with progress.
#include "QxSimState.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace qxsim {
namespace {

// Frame for the library calls: finds the login's device, runs body on it under the SDK lock, then
// notes the call and clears the way for success. The mutex isn't recursive, so body must not call
// anything that locks it again. A body that fails sets the error itself and returns false.
template <typename Fn>
QXBOOL Faces(int32_t login, const std::string& call, Fn body)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    Device* device = sdk.DeviceOfLogin(login);
    if (!device)
        return 0;
    // A failed body leaves here before Succeed, which keeps its error code, and the call isn't
    // recorded.
    if (!body(*device))
        return 0;
    // Pure queries pass an empty text and so leave no entry in the call record.
    if (!call.empty())
        sdk.Record(device, call);
    Succeed();
    return 1;
}

// Reads a fixed-size text field, ending at its terminator or, where there is none, at the field's
// end.
std::string Text(const void* block, size_t offset, size_t size)
{
    const char* p = static_cast<const char*>(block) + offset;
    return std::string(p, strnlen(p, size));
}

// The counter is shared by the device's groups, persons, images and event records and moves only
// forward, so a deleted entry's id isn't given to a new one. Call it under the SDK lock.
std::string NewId(Device& device, const char* prefix)
{
    return prefix + std::to_string(device.faces.nextId++);
}

} // namespace
} // namespace qxsim

using namespace qxsim;

// group is both input and output: the caller supplies the record and gets the new id in its first
// 32 bytes.
QXNET_API QXBOOL QXNET_FaceAddGroup(int32_t login, void* group, intptr_t, intptr_t, int32_t)
{
    QXSIM_ENTER(0);
    if (!group)
        return Fail(QXNET_ERR_PARAMETER);
    return Faces(login, "FaceAddGroup " + Text(group, 36, 32), [&](Device& device) {
        const std::string id = NewId(device, "g");
        // The id is written before the record is copied, so the stored group carries it too and
        // QXNET_FaceGetAllGroups hands it out with the name.
        std::snprintf(static_cast<char*>(group), 32, "%s", id.c_str());
        const auto* bytes = static_cast<const uint8_t*>(group);
        device.faces.groups[id] = std::vector<uint8_t>(bytes, bytes + QXNET_FACE_GROUP_SIZE);
        return true;
    });
}

// Copies whole group records one after another, so out needs max times QXNET_FACE_GROUP_SIZE
// bytes.
QXNET_API QXBOOL QXNET_FaceGetAllGroups(int32_t login, void* out, int32_t max, int32_t* count, intptr_t)
{
    QXSIM_ENTER(0);
    if (!out || max <= 0 || !count)
        return Fail(QXNET_ERR_PARAMETER);
    return Faces(login, "", [&](Device& device) {
        int32_t n = 0;
        for (const auto& pair : device.faces.groups) {
            // With more groups than max the rest are left out and the call still succeeds; count
            // is the number copied, not the number stored.
            if (n >= max)
                break;
            std::memcpy(static_cast<uint8_t*>(out) + static_cast<size_t>(n) * QXNET_FACE_GROUP_SIZE, pair.second.data(),
                        QXNET_FACE_GROUP_SIZE);
            ++n;
        }
        *count = n;
        return true;
    });
}

QXNET_API QXBOOL QXNET_FaceModifyGroup(int32_t login, const void* group, int32_t)
{
    QXSIM_ENTER(0);
    if (!group)
        return Fail(QXNET_ERR_PARAMETER);
    // The record's own first field names the group to change.
    const std::string id = Text(group, 0, 32);
    return Faces(login, "FaceModifyGroup " + id, [&](Device& device) {
        auto it = device.faces.groups.find(id);
        if (it == device.faces.groups.end())
            return Fail(QXNET_ERR_NOT_FOUND);
        // The whole record is replaced, so the caller must send the fields it wants to keep as
        // well. Persons are linked by group id and stay in the group when its name changes.
        std::memcpy(it->second.data(), group, QXNET_FACE_GROUP_SIZE);
        return true;
    });
}

// A null id is treated as empty, which is no group's id, and so answers not found like any unknown
// one. Persons of the group stay; RecordFaceEvent then leaves the library name of their matches
// empty.
QXNET_API QXBOOL QXNET_FaceDelGroup(int32_t login, const char* groupId)
{
    QXSIM_ENTER(0);
    const std::string id = groupId ? groupId : "";
    return Faces(login, "FaceDelGroup " + id,
                 [&](Device& device) { return device.faces.groups.erase(id) > 0 || Fail(QXNET_ERR_NOT_FOUND); });
}

QXNET_API QXBOOL QXNET_FaceAddPerson(int32_t login, const char* groupId, void* person, intptr_t, intptr_t, int32_t)
{
    QXSIM_ENTER(0);
    if (!person || !groupId)
        return Fail(QXNET_ERR_PARAMETER);
    const std::string group = groupId;
    return Faces(login, "FaceAddPerson " + group, [&](Device& device) {
        // The group must exist beforehand; checking first also means that a refused call uses up
        // no id.
        if (!device.faces.groups.count(group))
            return Fail(QXNET_ERR_NOT_FOUND);
        const std::string id = NewId(device, "p");
        // The device keeps the person as given and answers with its new id in the record's
        // first field.
        const auto* bytes = static_cast<const uint8_t*>(person);
        // Copied before the id goes into the caller's record: in the stored person the first field
        // is the name, which FindPerson compares and RecordFaceEvent copies into the history.
        device.faces.persons[id] = std::vector<uint8_t>(bytes, bytes + QXNET_FACE_PERSON_SIZE);
        device.faces.personGroup[id] = group;
        std::snprintf(static_cast<char*>(person), 32, "%s", id.c_str());
        return true;
    });
}

QXNET_API QXBOOL QXNET_FaceModifyPerson(int32_t login, const char*, const void* person, int32_t)
{
    QXSIM_ENTER(0);
    if (!person)
        return Fail(QXNET_ERR_PARAMETER);
    const std::string id = Text(person, 0, 32);
    return Faces(login, "FaceModifyPerson " + id, [&](Device& device) {
        auto it = device.faces.persons.find(id);
        if (it == device.faces.persons.end())
            return Fail(QXNET_ERR_NOT_FOUND);
        std::memcpy(it->second.data(), person, QXNET_FACE_PERSON_SIZE);
        return true;
    });
}

// Only the person's record is erased. The lookups start from that record, and ids aren't handed
// out again, so links that stay behind can't attach to a new person.
QXNET_API QXBOOL QXNET_FaceDelPerson(int32_t login, const char* personId)
{
    QXSIM_ENTER(0);
    const std::string id = personId ? personId : "";
    return Faces(login, "FaceDelPerson " + id,
                 [&](Device& device) { return device.faces.persons.erase(id) > 0 || Fail(QXNET_ERR_NOT_FOUND); });
}

// Fills one fixed-size entry for each person: group id at 0, person id at 32, 812 bytes of the
// person at 64, the image count at 1068 and the images from 1072. out needs max times
// QXNET_FACE_FOUND_SIZE bytes.
QXNET_API QXBOOL QXNET_FaceFindPerson(int32_t login, const void* condition, void* out, int32_t max, int32_t* count,
                                      int32_t)
{
    QXSIM_ENTER(0);
    if (!condition || !out || max <= 0 || !count)
        return Fail(QXNET_ERR_PARAMETER);
    // The condition opens with a group id; left empty, it selects the persons of every group.
    const std::string group = Text(condition, 0, 32);
    return Faces(login, "", [&](Device& device) {
        int32_t n = 0;
        for (const auto& pair : device.faces.persons) {
            if (n >= max)
                break;
            if (!group.empty() && device.faces.personGroup[pair.first] != group)
                continue;
            uint8_t* entry = static_cast<uint8_t*>(out) + static_cast<size_t>(n) * QXNET_FACE_FOUND_SIZE;
            // Clears what the client's buffer held before, so the gaps between the fields and the
            // unused image places read as zero.
            std::memset(entry, 0, QXNET_FACE_FOUND_SIZE);
            std::snprintf(reinterpret_cast<char*>(entry), 32, "%s", device.faces.personGroup[pair.first].c_str());
            std::snprintf(reinterpret_cast<char*>(entry) + 32, 32, "%s", pair.first.c_str());
            std::memcpy(entry + 64, pair.second.data(), 812);
            // The person's face images: a count at 1068, the records from 1072.
            int32_t faces = 0;
            for (const auto& image : device.faces.imagePerson) {
                // Besides other persons' images this skips those that would run past the entry.
                // With one image stored, the next must end by 1072 + 2 * QXNET_FACE_IMAGE_SIZE, or
                // it is left out and not counted.
                if (image.second != pair.first || 1072 + (faces + 1) * QXNET_FACE_IMAGE_SIZE > QXNET_FACE_FOUND_SIZE)
                    continue;
                std::memcpy(entry + 1072 + faces * QXNET_FACE_IMAGE_SIZE, device.faces.images[image.first].data(),
                            QXNET_FACE_IMAGE_SIZE);
                ++faces;
            }
            // Written after the loop, so the count covers the images that really fitted.
            std::memcpy(entry + 1068, &faces, 4);
            ++n;
        }
        *count = n;
        return true;
    });
}

// The plain integer arguments carry pointers: a2 is the person's id, a3 the picture's bytes and a4
// their length. image, when given, receives the finished record.
QXNET_API QXBOOL QXNET_FaceAddImage(int32_t login, intptr_t a2, intptr_t a3, intptr_t a4, void* image, intptr_t)
{
    QXSIM_ENTER(0);
    const std::string person = a2 ? static_cast<const char*>(reinterpret_cast<const void*>(a2)) : "";
    const auto* data = reinterpret_cast<const uint8_t*>(a3);
    const intptr_t length = a4;
    return Faces(login, "FaceAddImage " + person, [&](Device& device) {
        // The person must exist; this and the picture test come before NewId, so a refused image
        // uses up no id.
        if (!device.faces.persons.count(person))
            return Fail(QXNET_ERR_NOT_FOUND);
        // The device takes a JPEG picture: other bytes (a path on the client's machine, say)
        // are refused. Without bytes only the record is made.
        if (data && (length < 4 || data[0] != 0xFF || data[1] != 0xD8))
            return Fail(QXNET_ERR_PARAMETER);
        std::vector<uint8_t> record(QXNET_FACE_IMAGE_SIZE, 0);
        const std::string id = NewId(device, "f");
        std::snprintf(reinterpret_cast<char*>(record.data()), 32, "%s", id.c_str());
        // Stamped with the device's own clock, which may run ahead of or behind the host's by
        // clockOffset.
        const QXNET_Time now = FromEpoch(NowSeconds() + device.clockOffset);
        std::memcpy(record.data() + 60, &now, sizeof now);
        device.faces.images[id] = record;
        device.faces.imagePerson[id] = person;
        // An image without bytes gets no entry here, and QXNET_FaceGetImage then answers not found
        // for it.
        if (data)
            device.faces.imageBytes[id].assign(data, data + length);
        // The caller learns the new id from this copy, and the same record can be passed to
        // QXNET_FaceGetImage.
        if (image)
            std::memcpy(image, record.data(), QXNET_FACE_IMAGE_SIZE);
        return true;
    });
}

// Writes the stored picture of an image (its record opens with the id) to the caller's path.
QXNET_API QXBOOL QXNET_FaceGetImage(int32_t login, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5)
{
    QXSIM_ENTER(0);
    const std::string id = a2 ? Text(reinterpret_cast<const void*>(a2), 0, 32) : "";
    const auto* pathText = reinterpret_cast<const char*>(a3);
    auto* size = reinterpret_cast<int32_t*>(a5);
    // Zeroed before the first check, so that each failure below leaves a size of 0.
    if (size)
        *size = 0;
    if (!pathText || a4 <= 0)
        return Fail(QXNET_ERR_PARAMETER);
    // The path ends at its terminator or after a4 characters, so it needs no terminator when a4 is
    // its exact length.
    const std::string path(pathText, strnlen(pathText, static_cast<size_t>(a4)));
    return Faces(login, "FaceGetImage " + id, [&](Device& device) {
        const auto bytes = device.faces.imageBytes.find(id);
        // Checked before the file is opened: opening for writing empties an existing file, and an
        // unknown image must leave it as it was.
        if (!device.faces.images.count(id) || bytes == device.faces.imageBytes.end() || bytes->second.empty())
            return Fail(QXNET_ERR_NOT_FOUND);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            return Fail(QXNET_ERR_PARAMETER);
        const bool written = std::fwrite(bytes->second.data(), 1, bytes->second.size(), file) == bytes->second.size();
        // Buffered bytes may reach the disk only on closing, so a full disk can show up here. The
        // close is a step of its own so that it also happens after a short write.
        const bool closed = std::fclose(file) == 0;
        if (!written || !closed)
            return Fail(QXNET_ERR_PARAMETER);
        // The size is reported once the whole picture is known to be written.
        if (size)
            *size = static_cast<int32_t>(bytes->second.size());
        return true;
    });
}

QXNET_API QXBOOL QXNET_FaceDelImage(int32_t login, const char* imageId)
{
    QXSIM_ENTER(0);
    const std::string id = imageId ? imageId : "";
    return Faces(login, "FaceDelImage " + id, [&](Device& device) {
        // The first two results are ignored, since an image may have been added without bytes.
        // Whether the image existed is judged by its record in images.
        device.faces.imageBytes.erase(id);
        device.faces.imagePerson.erase(id);
        return device.faces.images.erase(id) > 0 || Fail(QXNET_ERR_NOT_FOUND);
    });
}

// Runs the whole search at once and keeps copies of the matching records under a handle. Events
// raised later don't appear in it. Returns the handle, or 0 on failure, and the search stays until
// QXNET_FaceStopFindHistory.
QXNET_API int32_t QXNET_FaceStartFindHistory(int32_t login, const void* condition, int32_t)
{
    QXSIM_ENTER(0);
    if (!condition)
        return Fail(QXNET_ERR_PARAMETER), 0;
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    Device* device = sdk.DeviceOfLogin(login);
    if (!device)
        return 0;
    const int32_t handle = sdk.nextHandle++;
    HistorySearch search;
    const auto* c = static_cast<const uint8_t*>(condition);
    // Keeps the raw condition for QXSIM_LastHistoryCondition. The picture pointer inside is copied
    // as a bare value, without the text it leads to.
    sdk.lastHistoryCondition.assign(c, c + QXNET_FACE_HISTORY_CONDITION_SIZE);
    for (const auto& record : device->faces.history)
        if (MeetsHistoryCondition(*device, record.data(), c))
            search.records.push_back(record);
    // Must come before the move below, which would leave no records to count.
    sdk.Record(device, "FaceStartFindHistory found=" + std::to_string(search.records.size()));
    sdk.historySearches[handle] = std::move(search);
    Succeed();
    return handle;
}

// Each call goes on where the last one stopped: five records fetched with max 2 come as 2, 2 and
// 1. After that it succeeds with a count of 0, which is how the client sees the end.
QXNET_API QXBOOL QXNET_FaceFetchHistory(int32_t handle, void* out, int32_t max, int32_t* fetched, int32_t)
{
    QXSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    auto it = sdk.historySearches.find(handle);
    if (it == sdk.historySearches.end())
        return Fail(QXNET_ERR_HANDLE);
    if (!out || max <= 0 || !fetched)
        return Fail(QXNET_ERR_PARAMETER);
    HistorySearch& search = it->second;
    int32_t n = 0;
    // The position lives in the search, so two readers of one handle share the records between
    // them instead of each getting the full list.
    while (n < max && search.next < search.records.size()) {
        std::memcpy(static_cast<uint8_t*>(out) + static_cast<size_t>(n) * QXNET_FACE_RECORD_SIZE,
                    search.records[search.next++].data(), QXNET_FACE_RECORD_SIZE);
        ++n;
    }
    *fetched = n;
    Succeed();
    return 1;
}

QXNET_API QXBOOL QXNET_FaceStopFindHistory(int32_t handle)
{
    QXSIM_ENTER(0);
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    // A handle that was already stopped is unknown here, so stopping twice fails the second time.
    if (!sdk.historySearches.erase(handle))
        return Fail(QXNET_ERR_HANDLE);
    Succeed();
    return 1;
}

namespace {
// A bulk transfer reports its progress from the alarm thread: 50 %, then done.
int32_t StartBulk(int32_t login, const void* request, const std::string& call,
                  std::function<void(int32_t handle, int32_t done, int32_t total)> report)
{
    // Refused before Text reads the request below.
    if (!request)
        return Fail(QXNET_ERR_PARAMETER), 0;
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    Device* device = sdk.DeviceOfLogin(login);
    if (!device)
        return 0;
    const int32_t handle = sdk.nextHandle++;
    sdk.Record(device, call + " " + Text(request, 32, 260));
    // Both reports may run before this call has returned, so the handle is passed along with them.
    // report is captured by value because it outlives this call.
    sdk.events.Post([handle, report] {
        report(handle, 1, 2);
        report(handle, 2, 2);
    });
    Succeed();
    return handle;
}
} // namespace

// Exports nothing to disk: the call is recorded and the callback gets its two progress reports
// with the path from the request.
QXNET_API int32_t QXNET_FaceExportData(int32_t login, const void* request, QXNET_FaceExportFn fn, intptr_t user)
{
    QXSIM_ENTER(0);
    // Read out now, since the request belongs to the caller and may be gone when the reports run.
    // A null request gives an empty path here and is refused in StartBulk.
    const std::string path = request ? Text(request, 32, 260) : "";
    return StartBulk(login, request, "FaceExportData", [fn, user, path](int32_t h, int32_t done, int32_t total) {
        // The text belongs to the queued report, so the callback must copy it to keep it.
        if (fn)
            fn(h, done, total, path.c_str(), user, 0);
    });
}

// The library stays unchanged: the request's path is recorded and progress reported, but nothing
// is read from it.
QXNET_API int32_t QXNET_FaceImportData(int32_t login, const void* request, QXNET_FaceProgressFn fn, intptr_t user)
{
    QXSIM_ENTER(0);
    return StartBulk(login, request, "FaceImportData", [fn, user](int32_t h, int32_t done, int32_t total) {
        if (fn)
            fn(h, done, total, user);
    });
}

// As with the import, no person is added; the client sees just the progress.
QXNET_API int32_t QXNET_FaceBatchAdd(int32_t login, const void* request, QXNET_FaceProgressFn fn, intptr_t user)
{
    QXSIM_ENTER(0);
    return StartBulk(login, request, "FaceBatchAdd", [fn, user](int32_t h, int32_t done, int32_t total) {
        if (fn)
            fn(h, done, total, user);
    });
}

// Accepts any handle and command. A bulk transfer is two queued reports, so there is nothing to
// pause or cancel, and the same goes for the two calls below.
QXNET_API QXBOOL QXNET_FaceExportControl(int32_t, int32_t)
{
    QXSIM_ENTER(0);
    Succeed();
    return 1;
}

QXNET_API QXBOOL QXNET_FaceImportControl(int32_t, int32_t)
{
    QXSIM_ENTER(0);
    Succeed();
    return 1;
}

QXNET_API QXBOOL QXNET_FaceBatchAddControl(int32_t, int32_t)
{
    QXSIM_ENTER(0);
    Succeed();
    return 1;
}

// Gives back the last history condition exactly as the client sent it, whichever login it came
// from. Returns 0 when no search has begun or the buffer can't take the whole condition; a part is
// not copied.
QXNET_API int32_t QXSIM_LastHistoryCondition(void* out, int32_t capacity)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    if (!out || capacity < QXNET_FACE_HISTORY_CONDITION_SIZE || sdk.lastHistoryCondition.empty())
        return 0;
    std::memcpy(out, sdk.lastHistoryCondition.data(), QXNET_FACE_HISTORY_CONDITION_SIZE);
    return 1;
}
