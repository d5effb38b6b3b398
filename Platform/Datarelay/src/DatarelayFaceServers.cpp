// Face servers beyond their face device: the server's own interface (analysis start, cameras
// and the libraries each is watched against, analysis nodes, commands, counters), the lists
// that the face device's exports serve (persons, match records), and the picture comparison,
// which finds a library's stored picture again by its bytes. No face-feature extractor runs
// here: a picture that is not byte for byte one the server stores finds nothing.
#include "DatarelayFaceServer.h"
#include "DatarelayHost.h"

#include "FaceServerSdk.h"
#include "KelmarFaceRecords.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

static_assert(int(DATARELAY_FACE_CAMERA_SIZE) == int(FSNET_CAMERA_SIZE), "one camera record on both sides");
static_assert(int(DATARELAY_FACE_CAMERA_LIBRARY_COUNT_AT) == int(FSNET_CAMERA_LIBRARY_COUNT), "camera record layout");
static_assert(int(DATARELAY_FACE_CAMERA_LIBRARIES_AT) == int(FSNET_CAMERA_LIBRARY_IDS), "camera record layout");
static_assert(int(DATARELAY_FACE_NODE_SIZE) == int(FSNET_NODE_SIZE), "one node record on both sides");
static_assert(DATARELAY_FACE_HIT_PICTURE_AT + sizeof(Kelmar_FACE_PICTURE) <= DATARELAY_FACE_HIT_LIBRARY_NAME_AT,
              "the hit's picture ends before the library name");

namespace {

constexpr int kCommandA = 1, kCommandB = 2;
// How many libraries a comparison looks through, and the room for a library's persons at
// first and at most (a full page is asked for again with twice the room).
constexpr int kLibraryCapacity = 256;
constexpr int kPersonPage = 256;
constexpr int kPersonCapacity = 65536;
// A person record holds its picture count at 876 and up to four pictures from 880.
constexpr size_t kPersonPictureCountAt = 876;
constexpr size_t kPersonPicturesAt = 880;
constexpr int kPersonPictures = 4;
// A picture named by path is read up to this size; a face picture is far smaller.
constexpr std::streamsize kPictureLimit = 16 * 1024 * 1024;

std::string Bounded(const void* field, size_t size)
{
    const char* p = static_cast<const char*>(field);
    return std::string(p, strnlen(p, size));
}

void PutText(unsigned char* record, size_t offset, size_t size, const char* text)
{
    std::memset(record + offset, 0, size);
    std::memcpy(record + offset, text, strnlen(text, size - 1));
}

bool ReadFile(const std::string& path, std::vector<unsigned char>* bytes)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 || st.st_size > kPictureLimit)
        return false;
    std::ifstream in(path, std::ios::binary);
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.good() || in.eof();
}

} // namespace

bool CDatarelayHost::FaceServerOf(int id, int32_t* server)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_faceServers.find(id);
    if (found == m_faceServers.end())
        return false;
    *server = found->second;
    return true;
}

template <typename Call>
int CDatarelayHost::WithFaceServer(int id, Call call)
{
    int32_t server = 0;
    if (!FaceServerOf(id, &server))
        return DATARELAY_ERR_NO_SESSION;
    return call(server);
}

void CDatarelayHost::CloseFaceServers()
{
    std::map<int, int32_t> servers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        servers.swap(m_faceServers);
    }
    for (const auto& pair : servers)
        FSNET_Logout(pair.second);
}

std::vector<std::string> CDatarelayHost::FaceServerCameraKeys(int id)
{
    std::vector<std::string> keys;
    int32_t server = 0;
    if (!FaceServerOf(id, &server))
        return keys;
    constexpr int kCameras = 64;
    std::vector<unsigned char> cameras(static_cast<size_t>(kCameras) * FSNET_CAMERA_SIZE, 0);
    int32_t count = 0;
    if (FSNET_GetCameras(server, cameras.data(), kCameras, &count) < 0)
        return keys;
    for (int32_t i = 0; i < std::min(count, kCameras); ++i)
        keys.push_back(Bounded(cameras.data() + static_cast<size_t>(i) * FSNET_CAMERA_SIZE, FSNET_CAMERA_KEY_SIZE));
    return keys;
}

int CDatarelayHost::FaceServerStart(int id)
{
    return WithFaceServer(id, [](int32_t server) { return FSNET_Start(server); });
}

// The count arguments below hold the caller's capacity on entry and the records written on return.
int CDatarelayHost::FaceServerQueryList(int id, void* buffer, int* count)
{
    if (!buffer || !count || *count <= 0)
        return DATARELAY_ERR_PARAM;
    return WithFaceServer(id, [&](int32_t server) {
        int32_t written = 0;
        const int r = FSNET_GetNodes(server, buffer, *count, &written);
        *count = r < 0 ? 0 : written;
        return r;
    });
}

int CDatarelayHost::FaceServerGetCameras(int id, void* buffer, int* count)
{
    if (!buffer || !count || *count <= 0)
        return DATARELAY_ERR_PARAM;
    return WithFaceServer(id, [&](int32_t server) {
        int32_t written = 0;
        const int r = FSNET_GetCameras(server, buffer, *count, &written);
        *count = r < 0 ? 0 : written;
        return r;
    });
}

int CDatarelayHost::FaceServerQueryListB(int id, int, const char* text, void* buffer, int* count)
{
    if (!text || !buffer || !count || *count <= 0)
        return DATARELAY_ERR_PARAM;
    int32_t server = 0;
    if (!FaceServerOf(id, &server))
        return DATARELAY_ERR_NO_SESSION;
    Kelmar_FACE_PERSON_COND condition;
    std::memset(&condition, 0, sizeof condition);
    std::snprintf(condition.szLibId, sizeof condition.szLibId, "%s", text);
    const int capacity = *count;
    int found = 0;
    const int r = QueryFacePersons(id, &condition, buffer, capacity, &found);
    *count = r < 0 ? 0 : std::max(0, std::min(found, capacity));
    return r;
}

int CDatarelayHost::FaceServerQueryListC(int id, int kind, const char* text, void* buffer, int* count)
{
    if (!text || !buffer || !count || *count <= 0)
        return DATARELAY_ERR_PARAM;
    int32_t server = 0;
    if (!FaceServerOf(id, &server))
        return DATARELAY_ERR_NO_SESSION;
    // Every time; the kind in the word the qx family reads as the record kind.
    Kelmar_FACE_SEARCH_COND condition;
    std::memset(&condition, 0, sizeof condition);
    condition.nSkinColor = kind == 1 ? 1 : kind == 2 ? 2 : 0;
    std::snprintf(condition.szName, sizeof condition.szName, "%s", text);
    const int capacity = *count;
    int found = 0;
    const int r = SearchFaceRecords(id, &condition, buffer, capacity, &found);
    if (r < 0) {
        *count = 0;
        return r;
    }
    found = std::max(0, std::min(found, capacity));
    // A device that does not sort by kind hands over both: a match names its person.
    auto* records = static_cast<Kelmar_FACE_RESULT*>(buffer);
    int kept = 0;
    for (int i = 0; i < found; ++i) {
        const bool match = records[i].szPersonKey[0] != '\0';
        if ((kind == 1 && !match) || (kind == 2 && match))
            continue;
        if (kept != i)
            std::memcpy(&records[kept], &records[i], sizeof records[i]);
        ++kept;
    }
    if (kept < found)
        std::memset(&records[kept], 0, static_cast<size_t>(found - kept) * sizeof records[0]);
    *count = kept;
    return r;
}

int CDatarelayHost::FaceServerAddCamera(int id, void* record, int mode)
{
    if (!record)
        return DATARELAY_ERR_PARAM;
    return WithFaceServer(id, [&](int32_t server) { return FSNET_AddCamera(server, record, mode); });
}

int CDatarelayHost::FaceServerBindCamera(int id, void* record, const char* text)
{
    if (!record || !text)
        return DATARELAY_ERR_PARAM;
    const std::string key = Bounded(record, FSNET_CAMERA_KEY_SIZE);
    return WithFaceServer(id, [&](int32_t server) { return FSNET_BindCamera(server, key.c_str(), text); });
}

int CDatarelayHost::FaceServerPutCamera(int id, void* record)
{
    if (!record)
        return DATARELAY_ERR_PARAM;
    return WithFaceServer(id, [&](int32_t server) { return FSNET_PutCamera(server, record); });
}

int CDatarelayHost::FaceServerRemoveCamera(int id, const char* key)
{
    if (!key)
        return DATARELAY_ERR_PARAM;
    return WithFaceServer(id, [&](int32_t server) { return FSNET_RemoveCamera(server, key); });
}

int CDatarelayHost::FaceServerUnbindCamera(int id, const char* key, const char* text)
{
    if (!key || !text)
        return DATARELAY_ERR_PARAM;
    return WithFaceServer(id, [&](int32_t server) { return FSNET_UnbindCamera(server, key, text); });
}

int CDatarelayHost::FaceServerTextCommandA(int id, const char* text)
{
    if (!text)
        return DATARELAY_ERR_PARAM;
    return WithFaceServer(id, [&](int32_t server) { return FSNET_Command(server, kCommandA, text); });
}

int CDatarelayHost::FaceServerTextCommandB(int id, const char* text)
{
    if (!text)
        return DATARELAY_ERR_PARAM;
    return WithFaceServer(id, [&](int32_t server) { return FSNET_Command(server, kCommandB, text); });
}

int CDatarelayHost::FaceServerGetCounters(int id, int* a, int* b, int* c)
{
    if (!a || !b || !c)
        return DATARELAY_ERR_PARAM;
    return WithFaceServer(id, [&](int32_t server) { return FSNET_GetCounters(server, a, b, c); });
}

int CDatarelayHost::SetFaceComparePath(const char* folder)
{
    if (!folder)
        return DATARELAY_ERR_PARAM;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faceComparePath = folder;
    return DATARELAY_OK;
}

// Looks through the library's persons for a stored picture with the same bytes: each picture
// is fetched into a file of its own in the compare folder (the temporary folder while none is
// set), read and removed again. A match fills the hit with similarity 100; none leaves it zero.
int CDatarelayHost::CompareWithLibrary(int id, const std::vector<unsigned char>& picture, const char* libraryId,
                                       const char* libraryName, unsigned char* hit)
{
    std::memset(hit, 0, DATARELAY_FACE_HIT_SIZE);
    Kelmar_FACE_PERSON_COND condition;
    std::memset(&condition, 0, sizeof condition);
    std::snprintf(condition.szLibId, sizeof condition.szLibId, "%s", libraryId);
    std::vector<Kelmar_FACE_PERSON> persons;
    int found = 0;
    for (int room = kPersonPage;; room *= 2) {
        persons.assign(static_cast<size_t>(room), Kelmar_FACE_PERSON{});
        const int r = QueryFacePersons(id, &condition, persons.data(), room, &found);
        if (r < 0)
            return r;
        found = std::max(0, std::min(found, room));
        if (found < room || room >= kPersonCapacity)
            break;
    }
    std::string folder;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        folder = m_faceComparePath;
    }
    if (folder.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        folder = tmp && *tmp ? tmp : "/tmp";
    }
    for (int i = 0; i < found; ++i) {
        const auto* person = reinterpret_cast<const unsigned char*>(&persons[static_cast<size_t>(i)]);
        int32_t pictures = 0;
        std::memcpy(&pictures, person + kPersonPictureCountAt, 4);
        pictures = std::max(0, std::min(pictures, kPersonPictures));
        for (int p = 0; p < pictures; ++p) {
            const unsigned char* stored = person + kPersonPicturesAt + static_cast<size_t>(p) * sizeof(Kelmar_FACE_PICTURE);
            std::string path = folder + "/face-compare-XXXXXX";
            const int fd = mkstemp(&path[0]);
            if (fd < 0)
                return -errno;
            close(fd);
            int size = 0;
            std::vector<unsigned char> bytes;
            const bool fetched = DownloadFacePicture(id, stored, &path[0], static_cast<int>(path.size()) + 1, &size) >= 0 &&
                                 ReadFile(path, &bytes);
            unlink(path.c_str());
            if (!fetched || bytes != picture)
                continue;
            const Kelmar_FACE_PERSON& match = persons[static_cast<size_t>(i)];
            PutText(hit, 0, 32, match.szPersonId);
            PutText(hit, DATARELAY_FACE_HIT_LIBRARY_AT, 32, libraryId);
            const int32_t similarity = 100;
            std::memcpy(hit + DATARELAY_FACE_HIT_SIMILARITY_AT, &similarity, 4);
            PutText(hit, DATARELAY_FACE_HIT_NAME_AT, 32, match.szPersonName);
            std::memcpy(hit + DATARELAY_FACE_HIT_SEX_AT, &match.nSex, 4);
            PutText(hit, DATARELAY_FACE_HIT_ID_NUMBER_AT, 32, match.szIdNumber);
            std::memcpy(hit + DATARELAY_FACE_HIT_PICTURE_AT, stored, sizeof(Kelmar_FACE_PICTURE));
            if (libraryName)
                PutText(hit, DATARELAY_FACE_HIT_LIBRARY_NAME_AT, 64, libraryName);
            return 1;
        }
    }
    return 0;
}

// The library the entry names, compared with the picture; 0 whether or not a picture matched
// (the hit's similarity tells), negative when the comparison could not be made.
int CDatarelayHost::FaceServerComparePicture(int id, int, int, const void* picture, int length, const void* entry,
                                             int, int, void* hits)
{
    if (!picture || length <= 0 || !entry || !hits)
        return DATARELAY_ERR_PARAM;
    int32_t server = 0;
    if (!FaceServerOf(id, &server))
        return DATARELAY_ERR_NO_SESSION;
    const std::string libraryId = Bounded(entry, 32);
    if (libraryId.empty())
        return DATARELAY_ERR_PARAM;
    std::vector<Kelmar_FACE_LIB> libraries(kLibraryCapacity);
    int count = 0;
    const int listed = GetFaceLibs(id, libraries.data(), kLibraryCapacity, &count, 5000);
    if (listed < 0)
        return listed;
    count = std::max(0, std::min(count, kLibraryCapacity));
    const bool known = std::any_of(libraries.begin(), libraries.begin() + count, [&](const Kelmar_FACE_LIB& l) {
        return Bounded(l.szLibId, sizeof l.szLibId) == libraryId;
    });
    if (!known)
        return DATARELAY_ERR_NO_FACE_LIBRARY;
    const auto* bytes = static_cast<const unsigned char*>(picture);
    const std::vector<unsigned char> wanted(bytes, bytes + length);
    const int r = CompareWithLibrary(id, wanted, libraryId.c_str(), nullptr, static_cast<unsigned char*>(hits));
    return r < 0 ? r : 0;
}

// A picture (its bytes, or a path text when the length is 0) looked for in every library of
// every face server logged in, in login order; at most count hits, the number found returned.
int CDatarelayHost::SearchPicture(const void* picture, int length, int count, void* hits)
{
    if (!picture || length < 0 || count <= 0 || !hits)
        return DATARELAY_ERR_PARAM;
    std::vector<unsigned char> wanted;
    if (length > 0) {
        const auto* bytes = static_cast<const unsigned char*>(picture);
        wanted.assign(bytes, bytes + length);
    } else if (!ReadFile(Bounded(picture, 4096), &wanted)) {
        return DATARELAY_ERR_PARAM;
    }
    std::vector<int> ids;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& pair : m_faceServers)
            ids.push_back(pair.first);
    }
    auto* out = static_cast<unsigned char*>(hits);
    int found = 0;
    for (int id : ids) {
        std::vector<Kelmar_FACE_LIB> libraries(kLibraryCapacity);
        int n = 0;
        if (GetFaceLibs(id, libraries.data(), kLibraryCapacity, &n, 5000) < 0)
            continue;
        n = std::max(0, std::min(n, kLibraryCapacity));
        for (int i = 0; i < n && found < count; ++i) {
            const Kelmar_FACE_LIB& library = libraries[static_cast<size_t>(i)];
            unsigned char* hit = out + static_cast<size_t>(found) * DATARELAY_FACE_HIT_SIZE;
            const std::string libraryId = Bounded(library.szLibId, sizeof library.szLibId);
            const std::string name = Bounded(library.szLibName, sizeof library.szLibName);
            if (CompareWithLibrary(id, wanted, libraryId.c_str(), name.c_str(), hit) > 0)
                ++found;
        }
    }
    return found;
}
