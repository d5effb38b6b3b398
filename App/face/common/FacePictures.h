#pragma once

#include "KelmarFaceRecords.h"

#include <QString>

// Where the face pages find their pictures: the capture pictures Nexcore stored and the
// local copies of face-library pictures, both under the storage root. A path from anywhere
// else (a device text, a notice) is never opened.
namespace facepictures {

// The path when it names a regular file under the storage root, else empty (the picture
// label then shows its placeholder).
QString underStore(const QString& path);

// The local copy of a library picture through the face manager (fetched from the device
// unless noDownload); false with an empty path when there is none.
bool libraryPicture(int deviceId, const Kelmar_FACE_PICTURE& picture, QString& path, bool noDownload);
// The stored capture of a search record; false when its download was queued instead.
bool capturePicture(int deviceId, const Kelmar_FACE_RESULT& record, QString& path);
// Deletes the local copy of a library picture that the device no longer has: only a regular
// file under <store>/Facelib/<device>/. True when such a file was removed.
bool removeLibraryCopy(int deviceId, const Kelmar_FACE_PICTURE& picture);

} // namespace facepictures
