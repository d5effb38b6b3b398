/* The face records Orvane, Nexcore, Datarelay and the qx plug-in exchange by address: the
 * face-record search (condition and result), and the face libraries of a device (library,
 * person, picture and the person query's condition).
 *
 * Layout rules: little-endian, 4-byte integers, texts NUL-terminated within their field
 * (names and other free texts GBK, identifiers ASCII). The one address the records carry,
 * the search picture's path, is pointer-sized; every other byte keeps the place it has on
 * the wire, and the offsets are pinned below. Bytes this program neither fills nor reads are
 * kept zero.
 */
#ifndef KELMAR_FACE_RECORDS_H
#define KELMAR_FACE_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One stored face picture of a person (88 bytes); also the library picture inside a face
 * result. An empty name means no picture. */
typedef struct Kelmar_FACE_PICTURE {
    char szPicName[64];
    int32_t nYear, nMonth, nDay, nHour, nMinute, nSecond;
} Kelmar_FACE_PICTURE;

/* The condition of a face-record search (584 bytes). Mode 0 searches by the person's
 * attributes (64..179), mode 1 by picture (448..459). Condition sex: 0 any, 1 female,
 * 2 male. */
typedef struct Kelmar_FACE_SEARCH_COND {
    int32_t nMode;
    int32_t nParam;
    int32_t nReserved8;
    int32_t nStartYear, nStartMonth, nStartDay, nStartHour, nStartMinute, nStartSecond;
    int32_t nReserved36;
    int32_t nEndYear, nEndMonth, nEndDay, nEndHour, nEndMinute, nEndSecond;
    char szName[32];
    int32_t nSex;
    int32_t nAgeFrom;
    int32_t nAgeTo;
    char szIdType[32];
    char szIdNumber[32];
    int32_t nMustache;
    int32_t nSkinColor;
    uint8_t byReserved180[268];
    /* The search picture's path, UTF-8, NUL-terminated; its buffer belongs to the caller
     * and outlives the search. */
    const char* pPicPath;
    int32_t nPicPathLen;
    uint8_t byReserved460[124];
} Kelmar_FACE_SEARCH_COND;

/* One face record (1,260 bytes): a search result and the record a face alarm carries.
 * Result sex: 1 male, 2 female. */
typedef struct Kelmar_FACE_RESULT {
    char szRecordId[32];
    int32_t nChannel; /* from 0 */
    uint8_t byReserved36[32];
    char szFaceLibName[32];
    char szPersonKey[32];
    char szPersonName[32];
    int32_t nSex;
    int32_t nReserved168;
    char szIdType[32];
    char szIdNumber[32];
    uint8_t byReserved236[128];
    char szExtraText[580];
    int32_t nSimilarity;
    Kelmar_FACE_PICTURE stFaceLibPic;
    char szCapturePicRef[128];
    int32_t nReserved1164;
    int32_t nYear, nMonth, nDay, nHour, nMinute, nSecond;
    uint8_t byReserved1192[56];
    int32_t nStrangerCount;
    int32_t nTemperature;
    int32_t nReserved1256;
} Kelmar_FACE_RESULT;

/* One face library of a device (716 bytes). The name runs on into the bytes after it. */
typedef struct Kelmar_FACE_LIB {
    char szLibId[36];
    char szLibName[680];
} Kelmar_FACE_LIB;

/* One person of a face library (1,232 bytes). Sex: 0 not given, 1 male, 2 female. */
typedef struct Kelmar_FACE_PERSON {
    char szLibId[32];
    char szPersonId[32]; /* empty: not (yet) on the device */
    char szPersonName[32];
    int32_t nSex;
    int32_t nAge; /* 0: not given */
    char szIdType[32];
    char szIdNumber[32];
    char szAddress[128];
    char szRemark[512];
    uint8_t byReserved808[72];
    Kelmar_FACE_PICTURE stPictures[3];
    uint8_t byReserved1144[88];
} Kelmar_FACE_PERSON;

/* The condition of a person query (300 bytes): the library, the rest zero. */
typedef struct Kelmar_FACE_PERSON_COND {
    char szLibId[32];
    uint8_t byReserved32[268];
} Kelmar_FACE_PERSON_COND;

#ifdef __cplusplus
}
#define KELMAR_FACE_ASSERT static_assert
#else
#define KELMAR_FACE_ASSERT _Static_assert
#endif

KELMAR_FACE_ASSERT(sizeof(Kelmar_FACE_PICTURE) == 88, "Kelmar_FACE_PICTURE is 88 bytes");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_PICTURE, nYear) == 64, "picture time at 64");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_PICTURE, nSecond) == 84, "picture second at 84");

KELMAR_FACE_ASSERT(sizeof(Kelmar_FACE_SEARCH_COND) == 584, "Kelmar_FACE_SEARCH_COND is 584 bytes");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_SEARCH_COND, nParam) == 4, "nParam at 4");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_SEARCH_COND, nStartYear) == 12, "start at 12");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_SEARCH_COND, nStartSecond) == 32, "start second at 32");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_SEARCH_COND, nEndYear) == 40, "end at 40");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_SEARCH_COND, nEndSecond) == 60, "end second at 60");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_SEARCH_COND, szName) == 64, "name at 64");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_SEARCH_COND, nSex) == 96, "sex at 96");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_SEARCH_COND, nAgeFrom) == 100, "age from at 100");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_SEARCH_COND, nAgeTo) == 104, "age to at 104");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_SEARCH_COND, szIdType) == 108, "ID type at 108");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_SEARCH_COND, szIdNumber) == 140, "ID number at 140");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_SEARCH_COND, nMustache) == 172, "mustache at 172");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_SEARCH_COND, nSkinColor) == 176, "skin colour at 176");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_SEARCH_COND, pPicPath) == 448, "picture path at 448");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_SEARCH_COND, nPicPathLen) == 456, "picture path length at 456");

KELMAR_FACE_ASSERT(sizeof(Kelmar_FACE_RESULT) == 1260, "Kelmar_FACE_RESULT is 1,260 bytes");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_RESULT, nChannel) == 32, "channel at 32");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_RESULT, szFaceLibName) == 68, "library name at 68");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_RESULT, szPersonKey) == 100, "person key at 100");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_RESULT, szPersonName) == 132, "person name at 132");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_RESULT, nSex) == 164, "sex at 164");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_RESULT, szIdType) == 172, "ID type at 172");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_RESULT, szIdNumber) == 204, "ID number at 204");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_RESULT, szExtraText) == 364, "extra text at 364");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_RESULT, nSimilarity) == 944, "similarity at 944");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_RESULT, stFaceLibPic) == 948, "library picture at 948");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_RESULT, szCapturePicRef) == 1036, "capture reference at 1036");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_RESULT, nYear) == 1168, "time at 1168");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_RESULT, nSecond) == 1188, "second at 1188");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_RESULT, nStrangerCount) == 1248, "stranger count at 1248");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_RESULT, nTemperature) == 1252, "temperature at 1252");

KELMAR_FACE_ASSERT(sizeof(Kelmar_FACE_LIB) == 716, "Kelmar_FACE_LIB is 716 bytes");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_LIB, szLibName) == 36, "library name at 36");

KELMAR_FACE_ASSERT(sizeof(Kelmar_FACE_PERSON) == 1232, "Kelmar_FACE_PERSON is 1,232 bytes");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_PERSON, szPersonId) == 32, "person id at 32");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_PERSON, szPersonName) == 64, "person name at 64");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_PERSON, nSex) == 96, "person sex at 96");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_PERSON, nAge) == 100, "person age at 100");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_PERSON, szIdType) == 104, "person ID type at 104");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_PERSON, szIdNumber) == 136, "person ID number at 136");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_PERSON, szAddress) == 168, "address at 168");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_PERSON, szRemark) == 296, "remark at 296");
KELMAR_FACE_ASSERT(offsetof(Kelmar_FACE_PERSON, stPictures) == 880, "pictures at 880");

KELMAR_FACE_ASSERT(sizeof(Kelmar_FACE_PERSON_COND) == 300, "Kelmar_FACE_PERSON_COND is 300 bytes");

#undef KELMAR_FACE_ASSERT

#endif /* KELMAR_FACE_RECORDS_H */
