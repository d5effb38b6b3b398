#include "FaceDeviceRelay.h"

#include "IDatarelay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace {

struct State {
    std::mutex mutex;
    std::vector<Kelmar_FACE_LIB> libraries;
    int reported = -1;
    std::map<std::string, std::vector<Kelmar_FACE_PERSON>> persons;
    int historyResult = 0;
    int historyReported = -1;
    std::vector<Kelmar_FACE_RESULT> history;
    std::map<std::string, std::vector<unsigned char>> pictures;
    std::map<std::string, int> failures;
    std::vector<std::string> calls;
    std::vector<Kelmar_FACE_SEARCH_COND> conditions;
    std::vector<std::string> picturePaths;
    std::vector<std::vector<unsigned char>> uploads;
    int nextId = 1;
};

State& S()
{
    static State state;
    return state;
}

std::string Field(const char* text, size_t size)
{
    return text ? std::string(text, strnlen(text, size)) : std::string();
}

// Records the call; the scripted failure of the operation, or 0.
int Call(State& s, const std::string& operation, const std::string& argument)
{
    s.calls.push_back(argument.empty() ? operation : operation + " " + argument);
    const auto it = s.failures.find(operation);
    return it == s.failures.end() ? 0 : it->second;
}

}  // namespace

namespace facedevice {

void Reset()
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.libraries.clear();
    s.reported = -1;
    s.persons.clear();
    s.historyResult = 0;
    s.historyReported = -1;
    s.history.clear();
    s.pictures.clear();
    s.failures.clear();
    s.calls.clear();
    s.conditions.clear();
    s.picturePaths.clear();
    s.uploads.clear();
    s.nextId = 1;
}

void SetLibraries(const std::vector<Kelmar_FACE_LIB>& libraries, int reported)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.libraries = libraries;
    s.reported = reported;
}

bool HasLibraries()
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return !s.libraries.empty() || s.reported >= 0;
}

void SetPersons(const std::string& libraryId, const std::vector<Kelmar_FACE_PERSON>& persons)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.persons[libraryId] = persons;
}

void SetHistory(int result, const std::vector<Kelmar_FACE_RESULT>& records, int reported)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.historyResult = result;
    s.history = records;
    s.historyReported = reported;
}

void SetPicture(const std::string& pictureName, const std::vector<unsigned char>& jpeg)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.pictures[pictureName] = jpeg;
}

void Fail(const std::string& operation, int result)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (result == 0)
        s.failures.erase(operation);
    else
        s.failures[operation] = result;
}

std::vector<std::string> Calls()
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.calls;
}

std::vector<Kelmar_FACE_SEARCH_COND> Conditions()
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.conditions;
}

std::vector<std::string> PicturePaths()
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.picturePaths;
}

std::vector<std::vector<unsigned char>> Uploads()
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.uploads;
}

}  // namespace facedevice

int FaceDeviceRelayBase::GetFaceLibs(int, void* libs, int capacity, int* count, int)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (const int failure = Call(s, "GetFaceLibs", std::string()))
        return failure;
    const int written = std::min(static_cast<int>(s.libraries.size()), capacity);
    if (libs && written > 0)
        std::memcpy(libs, s.libraries.data(), sizeof(Kelmar_FACE_LIB) * static_cast<size_t>(written));
    if (count)
        *count = s.reported >= 0 ? s.reported : written;
    return 0;
}

int FaceDeviceRelayBase::AddFacePerson(int, const char* libraryId, const void* person, char* personIdOut,
                                       int personIdSize)
{
    if (!libraryId || !person)
        return DATARELAY_ERR_PARAM;
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The person data start at the name.
    const auto* name = static_cast<const char*>(person);
    if (const int failure = Call(s, "AddFacePerson", Field(libraryId, 32) + " " + Field(name, 32)))
        return failure;
    if (personIdOut && personIdSize > 0)
        std::snprintf(personIdOut, static_cast<size_t>(personIdSize), "p%d", s.nextId++);
    return 0;
}

int FaceDeviceRelayBase::QueryFacePersons(int, const void* condition, void* persons, int capacity, int* count)
{
    if (!condition || !persons || capacity <= 0 || !count)
        return DATARELAY_ERR_PARAM;
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    const auto* c = static_cast<const Kelmar_FACE_PERSON_COND*>(condition);
    const std::string library = c ? Field(c->szLibId, sizeof c->szLibId) : std::string();
    if (count)
        *count = 0;
    if (const int failure = Call(s, "QueryFacePersons", library))
        return failure;
    const auto it = s.persons.find(library);
    if (it == s.persons.end())
        return 0;
    const int written = std::min(static_cast<int>(it->second.size()), capacity);
    if (persons && written > 0)
        std::memcpy(persons, it->second.data(), sizeof(Kelmar_FACE_PERSON) * static_cast<size_t>(written));
    if (count)
        *count = written;
    return 0;
}

int FaceDeviceRelayBase::AddFacePicture(int, const char* personId, const char* data, int length, void* pictureOut,
                                        int)
{
    if (!personId || !data || length <= 0)
        return DATARELAY_ERR_PARAM;
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (data && length > 0)
        s.uploads.emplace_back(data, data + length);
    if (const int failure = Call(s, "AddFacePicture", Field(personId, 32)))
        return failure;
    if (pictureOut) {
        Kelmar_FACE_PICTURE picture;
        std::memset(&picture, 0, sizeof picture);
        std::snprintf(picture.szPicName, sizeof picture.szPicName, "f%d", s.nextId++);
        std::memcpy(pictureOut, &picture, sizeof picture);
    }
    return 0;
}

int FaceDeviceRelayBase::DownloadFacePicture(int, const void* picture, char* path, int pathLength, int* size)
{
    if (!picture || !path || pathLength <= 0)
        return DATARELAY_ERR_PARAM;
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    const auto* p = static_cast<const Kelmar_FACE_PICTURE*>(picture);
    const std::string name = p ? Field(p->szPicName, sizeof p->szPicName) : std::string();
    if (size)
        *size = 0;
    if (const int failure = Call(s, "DownloadFacePicture", name))
        return failure;
    const auto it = s.pictures.find(name);
    if (it == s.pictures.end() || !path || pathLength <= 0)
        return -1;
    const std::string target(path, strnlen(path, static_cast<size_t>(pathLength)));
    std::FILE* file = std::fopen(target.c_str(), "wb");
    if (!file)
        return -1;
    const bool written = std::fwrite(it->second.data(), 1, it->second.size(), file) == it->second.size();
    std::fclose(file);
    if (!written)
        return -1;
    if (size)
        *size = static_cast<int>(it->second.size());
    return 0;
}

int FaceDeviceRelayBase::DeleteFacePicture(int, const void* picture)
{
    if (!picture)
        return DATARELAY_ERR_PARAM;
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    const auto* p = static_cast<const Kelmar_FACE_PICTURE*>(picture);
    return Call(s, "DeleteFacePicture", p ? Field(p->szPicName, sizeof p->szPicName) : std::string());
}

int FaceDeviceRelayBase::SearchFaceRecords(int, void* condition, void* results, int maxCount, int* count)
{
    // The transport's own argument checks.
    if (!condition || !results || maxCount <= 0 || !count)
        return DATARELAY_ERR_PARAM;
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (count)
        *count = 0;
    if (const auto* c = static_cast<const Kelmar_FACE_SEARCH_COND*>(condition)) {
        s.conditions.push_back(*c);
        s.picturePaths.push_back(c->pPicPath ? Field(c->pPicPath, static_cast<size_t>(std::max(0, c->nPicPathLen)))
                                             : std::string());
    }
    if (const int failure = Call(s, "SearchFaceRecords", std::to_string(maxCount))) {
        return failure;
    }
    const int written = std::min(static_cast<int>(s.history.size()), maxCount);
    if (results && written > 0)
        std::memcpy(results, s.history.data(), sizeof(Kelmar_FACE_RESULT) * static_cast<size_t>(written));
    if (count)
        *count = s.historyReported >= 0 ? s.historyReported : written;
    return s.historyResult;
}
