#pragma once

#include "KelmarFaceRecords.h"

#include <QString>
#include <QVector>

// The face-library calls the two library dialogs make through the client core, with the
// device's answers checked before they are used.
class MyPushButton;
class QHBoxLayout;
class QWidget;

namespace facelibrary {

// The OK and Cancel buttons (80 x 23) of the library dialogs, in their row: stretch, OK,
// 20 pixels, Cancel.
QHBoxLayout* buttonRow(QWidget* owner, MyPushButton** ok, MyPushButton** cancel);


constexpr int kMaxLibraries = 64;
constexpr int kMaxPersons = 30720;

// The device's libraries (at most 64); r is the call's result. The count the device reports
// is clamped to the room given.
QVector<Kelmar_FACE_LIB> libraries(int deviceId, int* result);
// The persons of a library (at most 30,720), through a buffer that lives only for the call.
QVector<Kelmar_FACE_PERSON> persons(int deviceId, const QString& libraryId);
// The bytes to upload for a picture file: its content, or, when it cannot be read, its path
// as GBK text (the device decides what to make of it).
QByteArray uploadBytes(const QString& path);
// Uploads bytes for a person; < 0 on failure, else the stored picture is described in out.
int addPicture(int deviceId, const char* personId, const QByteArray& bytes, Kelmar_FACE_PICTURE* out);

} // namespace facelibrary
