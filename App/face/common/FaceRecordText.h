#pragma once

#include "KelmarFaceRecords.h"

#include <QString>

#include <cstddef>

// The texts the face pages show of a device's face records. A device text is read within its
// field (never past it, whatever the device wrote) and shown as plain text.
namespace facetext {

// GBK bytes of a fixed field, up to the first zero or the field's end.
QString gbk(const char* field, size_t size);
// An identifier field (record id, person key), read as UTF-8 within the field.
QString utf8(const char* field, size_t size);

template <size_t N>
QString gbk(const char (&field)[N])
{
    return gbk(field, N);
}
template <size_t N>
QString utf8(const char (&field)[N])
{
    return utf8(field, N);
}

// "yyyy-MM-dd hh:mm:ss" of the record's detection time.
QString detectTime(const Kelmar_FACE_RESULT& record);
// The body temperature with one digit after the point: 36 -> "36.0".
QString temperature(int32_t value);
// The ID line: the ID type, a space when there is one, the number; empty without a number.
QString idLine(const Kelmar_FACE_RESULT& record);

} // namespace facetext
