// The face-library side of the scripted transport: a device's libraries, persons, stored
// pictures and face-record history, failures on request, and a log of every call with what
// it was given.
#pragma once

#include "DecoderRelay.h"
#include "KelmarFaceRecords.h"

#include <string>
#include <vector>

namespace facedevice {

void Reset();
// The libraries GetFaceLibs writes; reported is the count it reports (-1: the number written).
// Until libraries are scripted the transport keeps its plain answer (3, nothing written).
void SetLibraries(const std::vector<Kelmar_FACE_LIB>& libraries, int reported = -1);
bool HasLibraries();
void SetPersons(const std::string& libraryId, const std::vector<Kelmar_FACE_PERSON>& persons);
// The records SearchFaceRecords writes (at most its room), the result it returns, and the
// count it reports (-1: the number written).
void SetHistory(int result, const std::vector<Kelmar_FACE_RESULT>& records, int reported = -1);
// The JPEG DownloadFacePicture writes for a picture name.
void SetPicture(const std::string& pictureName, const std::vector<unsigned char>& jpeg);
// The operation (GetFaceLibs, QueryFacePersons, AddFacePerson, AddFacePicture,
// DeleteFacePicture, DownloadFacePicture, SearchFaceRecords) answers this result from now on
// (0 clears it).
void Fail(const std::string& operation, int result);
// "Operation argument" in call order.
std::vector<std::string> Calls();
// The conditions the searches were given, and the picture path each pointed to.
std::vector<Kelmar_FACE_SEARCH_COND> Conditions();
std::vector<std::string> PicturePaths();
// The bytes each AddFacePicture uploaded.
std::vector<std::vector<unsigned char>> Uploads();

}  // namespace facedevice

class FaceDeviceRelayBase : public DecoderRelayBase {
public:
    int GetFaceLibs(int handle, void* libs, int capacity, int* count, int timeoutMs) override;
    int AddFacePerson(int handle, const char* libraryId, const void* person, char* personIdOut,
                      int personIdSize) override;
    int QueryFacePersons(int handle, const void* condition, void* persons, int capacity, int* count) override;
    int AddFacePicture(int handle, const char* personId, const char* data, int length, void* pictureOut,
                       int timeoutMs) override;
    int DownloadFacePicture(int handle, const void* picture, char* path, int pathLength, int* size) override;
    int DeleteFacePicture(int handle, const void* picture) override;
    int SearchFaceRecords(int handle, void* condition, void* results, int maxCount, int* count) override;
};
