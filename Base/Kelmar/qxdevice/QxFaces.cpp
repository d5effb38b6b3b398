// The face-library exports: groups, persons and face images of a qx face device or recorder,
// bulk transfers with progress, and the recognition-history search. Each export copies the
// host's record into the device's larger one and back.
#include "KelmarPlugin.h"
#include "QxFaceRecord.h"
#include "QxSdk.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <vector>

using namespace qx;

namespace {

constexpr size_t kHostGroup = sizeof(Kelmar_FACE_LIB);
constexpr size_t kHostPerson = 812;
constexpr size_t kHostFound = sizeof(Kelmar_FACE_PERSON);

// A text copied with its bound: at most size - 1 bytes and a terminator.
void Text(uint8_t* out, size_t to, const uint8_t* in, size_t from, size_t size)
{
    const size_t length = strnlen(reinterpret_cast<const char*>(in + from), size - 1);
    std::memcpy(out + to, in + from, length);
    out[to + length] = 0;
}

void GroupToVendor(const uint8_t* host, uint8_t* vendor, bool withId)
{
    std::memset(vendor, 0, QXNET_FACE_GROUP_SIZE);
    if (withId) {
        Text(vendor, 0, host, 0, 32);
        std::memcpy(vendor + 32, host + 32, 4);
    }
    Text(vendor, 36, host, 36, 32);
    std::memcpy(vendor + 68, host + 68, 4);
    Text(vendor, 72, host, 72, 512);
    std::memcpy(vendor + 584, host + 584, 4 + 128);
}

void PersonToVendor(const uint8_t* host, uint8_t* vendor)
{
    std::memset(vendor, 0, QXNET_FACE_PERSON_SIZE);
    Text(vendor, 0, host, 0, 32);
    std::memcpy(vendor + 32, host + 32, 8);
    Text(vendor, 40, host, 40, 32);
    Text(vendor, 72, host, 72, 32);
    Text(vendor, 104, host, 104, 128);
    Text(vendor, 232, host, 232, 512);
    std::memcpy(vendor + 744, host + 744, 4);
    Text(vendor, 748, host, 748, 64);
}

std::atomic<intptr_t> g_batchFn{0}, g_importFn{0}, g_exportFn{0};

using ProgressFn = void (*)(int32_t, int32_t, int32_t, intptr_t);
using ExportFn = void (*)(int32_t, int32_t, int32_t, const char*, intptr_t, intptr_t);

void OnBatch(int32_t h, int32_t done, int32_t total, intptr_t user)
{
    if (auto fn = reinterpret_cast<ProgressFn>(g_batchFn.load()))
        fn(h, done, total, user);
}
void OnImport(int32_t h, int32_t done, int32_t total, intptr_t user)
{
    if (auto fn = reinterpret_cast<ProgressFn>(g_importFn.load()))
        fn(h, done, total, user);
}
// The export progress hands its fifth argument on twice.
void OnExport(int32_t h, int32_t done, int32_t total, const char* path, intptr_t user, intptr_t)
{
    if (auto fn = reinterpret_cast<ExportFn>(g_exportFn.load()))
        fn(h, done, total, path, user, user);
}

int32_t L(intptr_t login)
{
    return static_cast<int32_t>(login);
}

// The bulk request: a name, a path, and for a batch two more words.
std::vector<uint8_t> BulkRequest(intptr_t request, size_t size)
{
    std::vector<uint8_t> vendor(size, 0);
    const auto* host = reinterpret_cast<const uint8_t*>(request);
    Text(vendor.data(), 0, host, 0, 32);
    Text(vendor.data(), 32, host, 32, 260);
    if (size == 556)
        std::memcpy(vendor.data() + 292, host + 292, 8);
    return vendor;
}

} // namespace

SDK_EXPORT int32_t SDK_FACE_AddGroup(intptr_t login, intptr_t group, intptr_t a3, intptr_t a4)
{
    if (!group)
        return -1;
    QX_REQUIRE_SDK(-1);
    uint8_t vendor[QXNET_FACE_GROUP_SIZE];
    GroupToVendor(reinterpret_cast<const uint8_t*>(group), vendor, false);
    if (!Sdk().QXNET_FaceAddGroup(L(login), vendor, a3, a4, 5000))
        return -1;
    // The id the device gave goes back to the caller's record.
    Text(reinterpret_cast<uint8_t*>(group), 0, vendor, 0, 32);
    return 0;
}

SDK_EXPORT int32_t SDK_FACE_ModifyGroup(intptr_t login, intptr_t group)
{
    if (!group)
        return -1;
    QX_REQUIRE_SDK(-1);
    uint8_t vendor[QXNET_FACE_GROUP_SIZE];
    GroupToVendor(reinterpret_cast<const uint8_t*>(group), vendor, true);
    return Sdk().QXNET_FaceModifyGroup(L(login), vendor, 5000) ? 0 : -1;
}

SDK_EXPORT int32_t SDK_FACE_DelGroup(intptr_t login, intptr_t groupId)
{
    QX_REQUIRE_SDK(-1);
    return Sdk().QXNET_FaceDelGroup(L(login), reinterpret_cast<const char*>(groupId)) ? 0 : -1;
}

SDK_EXPORT int32_t SDK_FACE_GetAllGroups(intptr_t login, intptr_t out, intptr_t max, intptr_t count, intptr_t a5)
{
    if (!out || max <= 0)
        return -1;
    QX_REQUIRE_SDK(-1);
    auto* host = reinterpret_cast<uint8_t*>(out);
    auto* n = reinterpret_cast<int32_t*>(count);
    std::memset(host, 0, static_cast<size_t>(max) * kHostGroup);
    if (n)
        *n = 0;
    std::vector<uint8_t> vendor(static_cast<size_t>(max) * QXNET_FACE_GROUP_SIZE, 0);
    int32_t found = 0;
    if (!Sdk().QXNET_FaceGetAllGroups(L(login), vendor.data(), static_cast<int32_t>(max), &found, a5))
        return -1;
    found = std::max(0, std::min(found, static_cast<int32_t>(max)));
    for (int32_t i = 0; i < found; ++i)
        std::memcpy(host + static_cast<size_t>(i) * kHostGroup, vendor.data() + static_cast<size_t>(i) * QXNET_FACE_GROUP_SIZE,
                    kHostGroup);
    if (n)
        *n = found;
    return 0;
}

SDK_EXPORT int32_t SDK_FACE_AddPerson(intptr_t login, intptr_t groupId, intptr_t person, intptr_t a4, intptr_t a5)
{
    if (!person)
        return -1;
    QX_REQUIRE_SDK(-1);
    uint8_t vendor[QXNET_FACE_PERSON_SIZE];
    PersonToVendor(reinterpret_cast<const uint8_t*>(person), vendor);
    if (!Sdk().QXNET_FaceAddPerson(L(login), reinterpret_cast<const char*>(groupId), vendor, a4, a5, 5000))
        return -1;
    Text(reinterpret_cast<uint8_t*>(person), 0, vendor, 0, 32);
    return 0;
}

SDK_EXPORT int32_t SDK_FACE_ModifyPerson(intptr_t login, intptr_t groupId, intptr_t person)
{
    if (!person)
        return -1;
    QX_REQUIRE_SDK(-1);
    uint8_t vendor[QXNET_FACE_PERSON_SIZE];
    PersonToVendor(reinterpret_cast<const uint8_t*>(person), vendor);
    return Sdk().QXNET_FaceModifyPerson(L(login), reinterpret_cast<const char*>(groupId), vendor, 5000) ? 0 : -1;
}

SDK_EXPORT int32_t SDK_FACE_DelPerson(intptr_t login, intptr_t personId)
{
    QX_REQUIRE_SDK(-1);
    return Sdk().QXNET_FaceDelPerson(L(login), reinterpret_cast<const char*>(personId)) ? 0 : -1;
}

SDK_EXPORT int32_t SDK_FACE_GetPersonByCond(intptr_t login, intptr_t condition, intptr_t out, intptr_t max,
                                            intptr_t count)
{
    auto* n = reinterpret_cast<int32_t*>(count);
    if (n)
        *n = 0;
    if (!condition || !out || max <= 0)
        return -1;
    QX_REQUIRE_SDK(-1);
    const auto* c = reinterpret_cast<const uint8_t*>(condition);
    uint8_t vendorCondition[QXNET_FACE_CONDITION_SIZE] = {};
    Text(vendorCondition, 0, c, 0, 32);
    Text(vendorCondition, 32, c, 32, 32);
    Text(vendorCondition, 64, c, 64, 32);
    std::memcpy(vendorCondition + 96, c + 96, 12);
    Text(vendorCondition, 108, c, 108, 32);
    Text(vendorCondition, 140, c, 140, 32);
    Text(vendorCondition, 172, c, 172, 128);
    auto* host = reinterpret_cast<uint8_t*>(out);
    std::memset(host, 0, static_cast<size_t>(max) * kHostFound);
    std::vector<uint8_t> vendor(static_cast<size_t>(max) * QXNET_FACE_FOUND_SIZE, 0);
    int32_t found = 0;
    if (!Sdk().QXNET_FaceFindPerson(L(login), vendorCondition, vendor.data(), static_cast<int32_t>(max), &found, 5000))
        return -1;
    found = std::max(0, std::min(found, static_cast<int32_t>(max)));
    for (int32_t i = 0; i < found; ++i) {
        const uint8_t* v = vendor.data() + static_cast<size_t>(i) * QXNET_FACE_FOUND_SIZE;
        uint8_t* h = host + static_cast<size_t>(i) * kHostFound;
        Text(h, 0, v, 0, 32);
        Text(h, 32, v, 32, 32);
        std::memcpy(h + 64, v + 64, kHostPerson);
        int32_t faces;
        std::memcpy(&faces, v + 1068, 4);
        // Only four faces fit the host's record; the count says how many were copied.
        faces = std::max(0, std::min(faces, 4));
        std::memcpy(h + 876, &faces, 4);
        for (int32_t f = 0; f < faces; ++f)
            ConvertFaceImage(v + 1072 + static_cast<size_t>(f) * QXNET_FACE_IMAGE_SIZE, h + 880 + static_cast<size_t>(f) * kFaceImageHostSize);
    }
    if (n)
        *n = found;
    return 0;
}

SDK_EXPORT int32_t SDK_FACE_AddFaceImage(intptr_t login, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t out, intptr_t a6)
{
    QX_REQUIRE_SDK(-1);
    uint8_t result[QXNET_FACE_IMAGE_SIZE] = {};
    if (!Sdk().QXNET_FaceAddImage(L(login), a2, a3, a4, result, a6))
        return -1;
    if (out)
        ConvertFaceImage(result, reinterpret_cast<uint8_t*>(out));
    return 0;
}

SDK_EXPORT int32_t SDK_FACE_GetFaceImage(intptr_t login, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5)
{
    QX_REQUIRE_SDK(-1);
    return Sdk().QXNET_FaceGetImage(L(login), a2, a3, a4, a5) ? 0 : -1;
}

SDK_EXPORT int32_t SDK_FACE_DelFaceImage(intptr_t login, intptr_t imageId)
{
    QX_REQUIRE_SDK(-1);
    return Sdk().QXNET_FaceDelImage(L(login), reinterpret_cast<const char*>(imageId)) ? 0 : -1;
}

SDK_EXPORT int32_t SDK_FACE_BatchAdd(intptr_t login, intptr_t request, intptr_t fn, intptr_t user)
{
    if (!request)
        return -1;
    QX_REQUIRE_SDK(-1);
    g_batchFn = fn;
    const auto vendor = BulkRequest(request, 556);
    return Sdk().QXNET_FaceBatchAdd(L(login), vendor.data(), OnBatch, user);
}

SDK_EXPORT int32_t SDK_FACE_BatchAddControl(intptr_t handle, intptr_t command)
{
    QX_REQUIRE_SDK(-1);
    return Sdk().QXNET_FaceBatchAddControl(L(handle), static_cast<int32_t>(command)) ? 0 : -1;
}

SDK_EXPORT int32_t SDK_FACE_ImportData(intptr_t login, intptr_t request, intptr_t fn, intptr_t user)
{
    if (!request)
        return -1;
    QX_REQUIRE_SDK(-1);
    g_importFn = fn;
    const auto vendor = BulkRequest(request, 548);
    return Sdk().QXNET_FaceImportData(L(login), vendor.data(), OnImport, user);
}

SDK_EXPORT int32_t SDK_FACE_ImportControl(intptr_t handle, intptr_t command)
{
    QX_REQUIRE_SDK(-1);
    return Sdk().QXNET_FaceImportControl(L(handle), static_cast<int32_t>(command)) ? 0 : -1;
}

SDK_EXPORT int32_t SDK_FACE_ExportData(intptr_t login, intptr_t request, intptr_t fn, intptr_t user)
{
    if (!request)
        return -1;
    QX_REQUIRE_SDK(-1);
    g_exportFn = fn;
    const auto vendor = BulkRequest(request, 548);
    return Sdk().QXNET_FaceExportData(L(login), vendor.data(), OnExport, user);
}

SDK_EXPORT int32_t SDK_FACE_ExportControl(intptr_t handle, intptr_t command)
{
    QX_REQUIRE_SDK(-1);
    return Sdk().QXNET_FaceExportControl(L(handle), static_cast<int32_t>(command)) ? 0 : -1;
}

SDK_EXPORT int32_t SDK_FACE_SearchHistory(intptr_t login, intptr_t condition, intptr_t out, intptr_t max, intptr_t count)
{
    if (!condition || !out || max <= 0)
        return -1;
    QX_REQUIRE_SDK(-1);
    auto* n = reinterpret_cast<int32_t*>(count);
    int32_t converted = 0;
    if (n)
        *n = 0;
    auto* results = reinterpret_cast<uint8_t*>(out);
    std::memset(results, 0, static_cast<size_t>(max) * kFaceCompareSize);
    const auto* c = reinterpret_cast<const uint8_t*>(condition);
    uint8_t vendor[QXNET_FACE_HISTORY_CONDITION_SIZE] = {};
    std::memcpy(vendor + QXNET_FACE_HISTORY_PARAM, c + 4, 4);
    std::memcpy(vendor + QXNET_FACE_HISTORY_START, c + 12, 24);
    std::memcpy(vendor + QXNET_FACE_HISTORY_END, c + 40, 24);
    Text(vendor, QXNET_FACE_HISTORY_NAME, c, 64, 32);
    std::memcpy(vendor + QXNET_FACE_HISTORY_SEX, c + 96, 12);
    Text(vendor, QXNET_FACE_HISTORY_ID_TYPE, c, 108, 32);
    Text(vendor, QXNET_FACE_HISTORY_ID_NUMBER, c, 140, 32);
    std::memcpy(vendor + QXNET_FACE_HISTORY_MUSTACHE, c + 172, 4);
    int32_t hostMode;
    std::memcpy(&hostMode, c + 176, 4);
    const int32_t mode = hostMode == 1 ? 3 : hostMode == 2 ? 10 : 0;
    std::memcpy(vendor + QXNET_FACE_HISTORY_MODE, &mode, 4);
    std::memcpy(vendor + QXNET_FACE_HISTORY_VALUE_180, c + 184, 8);
    // The picture path's address travels whole (64 bits), its length behind it.
    static_assert(offsetof(Kelmar_FACE_SEARCH_COND, pPicPath) == 448 && sizeof(void*) == 8, "address at 448");
    std::memcpy(vendor + QXNET_FACE_HISTORY_PICTURE, c + offsetof(Kelmar_FACE_SEARCH_COND, pPicPath), 8);
    std::memcpy(vendor + QXNET_FACE_HISTORY_PICTURE_LENGTH, c + offsetof(Kelmar_FACE_SEARCH_COND, nPicPathLen), 4);
    const int32_t find = Sdk().QXNET_FaceStartFindHistory(L(login), vendor, 3000);
    if (find < 1)
        return -1;
    std::vector<uint8_t> page(static_cast<size_t>(32) * QXNET_FACE_RECORD_SIZE);
    bool ok = true;
    while (converted < max) {
        int32_t fetched = 0;
        ok = Sdk().QXNET_FaceFetchHistory(find, page.data(), 32, &fetched, 6000) != 0;
        if (!ok)
            break;
        fetched = std::max(0, std::min(fetched, 32));
        for (int32_t i = 0; i < fetched && converted < max; ++i, ++converted)
            ConvertFaceRecord(page.data() + static_cast<size_t>(i) * QXNET_FACE_RECORD_SIZE,
                              results + static_cast<size_t>(converted) * kFaceCompareSize);
        if (fetched < 32)
            break;
    }
    Sdk().QXNET_FaceStopFindHistory(find);
    if (n)
        *n = converted;
    return ok ? 0 : -1;
}
