#pragma once

#include "DeviceNotice.h"
#include "KelmarFaceRecords.h"

// The fields of a face notice the face pages read, under the names they have there: the
// alarm type is the notice's sub-id, the detection time its time text, and the face record
// the block the notice owns (a copy of the record's 1,260 bytes, or null).
namespace facenotice {

inline int alarmType(const DEVICENOTICE& n)
{
    return n.nSubId;
}
inline QString timeText(const DEVICENOTICE& n)
{
    return n.strTime;
}
inline const Kelmar_FACE_RESULT* faceResult(const DEVICENOTICE& n)
{
    return reinterpret_cast<const Kelmar_FACE_RESULT*>(n.pBlock);
}

} // namespace facenotice
