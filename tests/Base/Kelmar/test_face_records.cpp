// The face records as bytes: every field written by name lands at the offset its peers read,
// and nothing else of the record changes.
#include "KelmarFaceRecords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Expect {
    size_t offset;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> Le32(int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
            static_cast<uint8_t>(u >> 24)};
}

std::vector<uint8_t> Text(const char* s)
{
    return std::vector<uint8_t>(s, s + std::strlen(s) + 1);
}

// Checks the expected bytes at their offsets and zero everywhere else.
template <typename Record>
void CheckBytes(const Record& record, const std::vector<Expect>& expected)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    std::vector<bool> covered(sizeof record, false);
    for (const Expect& e : expected) {
        ASSERT_LE(e.offset + e.bytes.size(), sizeof record);
        for (size_t i = 0; i < e.bytes.size(); ++i) {
            EXPECT_EQ(e.bytes[i], bytes[e.offset + i]) << "byte " << e.offset + i;
            covered[e.offset + i] = true;
        }
    }
    for (size_t i = 0; i < sizeof record; ++i) {
        if (!covered[i]) {
            EXPECT_EQ(0, bytes[i]) << "byte " << i << " should stay zero";
        }
    }
}

TEST(FaceRecords, SearchConditionFieldsLandAtTheirOffsets)
{
    Kelmar_FACE_SEARCH_COND c;
    std::memset(&c, 0, sizeof c);
    EXPECT_EQ(584u, sizeof c);
    c.nMode = 1;
    c.nParam = -1;
    c.nStartYear = 2026;
    c.nStartMonth = 12;
    c.nStartDay = 18;
    c.nStartHour = 1;
    c.nStartMinute = 2;
    c.nStartSecond = 3;
    c.nEndYear = 2027;
    c.nEndMonth = 1;
    c.nEndDay = 2;
    c.nEndHour = 23;
    c.nEndMinute = 58;
    c.nEndSecond = 59;
    std::strcpy(c.szName, "Zhang");
    c.nSex = 2;
    c.nAgeFrom = 20;
    c.nAgeTo = 40;
    std::strcpy(c.szIdType, "ID");
    std::strcpy(c.szIdNumber, "1101");
    c.nMustache = 1;
    c.nSkinColor = 3;
    static const char path[] = "/store/a.jpg";
    c.pPicPath = path;
    c.nPicPathLen = 12;
    std::vector<uint8_t> pointer(8);
    const uint64_t address = reinterpret_cast<uintptr_t>(path);
    for (int i = 0; i < 8; ++i)
        pointer[static_cast<size_t>(i)] = static_cast<uint8_t>(address >> (8 * i));
    CheckBytes(c, {{0, Le32(1)},       {4, Le32(-1)},     {12, Le32(2026)},   {16, Le32(12)},     {20, Le32(18)},
                   {24, Le32(1)},      {28, Le32(2)},     {32, Le32(3)},      {40, Le32(2027)},   {44, Le32(1)},
                   {48, Le32(2)},      {52, Le32(23)},    {56, Le32(58)},     {60, Le32(59)},     {64, Text("Zhang")},
                   {96, Le32(2)},      {100, Le32(20)},   {104, Le32(40)},    {108, Text("ID")},  {140, Text("1101")},
                   {172, Le32(1)},     {176, Le32(3)},    {448, pointer},     {456, Le32(12)}});
}

TEST(FaceRecords, ResultFieldsLandAtTheirOffsets)
{
    Kelmar_FACE_RESULT r;
    std::memset(&r, 0, sizeof r);
    EXPECT_EQ(1260u, sizeof r);
    std::strcpy(r.szRecordId, "rec-1");
    r.nChannel = 3;
    std::strcpy(r.szFaceLibName, "Staff");
    std::strcpy(r.szPersonKey, "p2");
    std::strcpy(r.szPersonName, "Li");
    r.nSex = 2;
    std::strcpy(r.szIdType, "T");
    std::strcpy(r.szIdNumber, "N9");
    std::memset(r.szExtraText, 'x', sizeof r.szExtraText - 1);
    r.nSimilarity = 87;
    std::strcpy(r.stFaceLibPic.szPicName, "f7");
    r.stFaceLibPic.nYear = 2025;
    r.stFaceLibPic.nSecond = 44;
    std::strcpy(r.szCapturePicRef, "cap-9");
    r.nYear = 2026;
    r.nMonth = 12;
    r.nDay = 18;
    r.nHour = 9;
    r.nMinute = 10;
    r.nSecond = 11;
    r.nStrangerCount = 5;
    r.nTemperature = 36;
    std::vector<uint8_t> extra(579, 'x');
    CheckBytes(r, {{0, Text("rec-1")},   {32, Le32(3)},      {68, Text("Staff")},  {100, Text("p2")},
                   {132, Text("Li")},    {164, Le32(2)},     {172, Text("T")},     {204, Text("N9")},
                   {364, extra},         {944, Le32(87)},    {948, Text("f7")},    {1012, Le32(2025)},
                   {1032, Le32(44)},     {1036, Text("cap-9")}, {1168, Le32(2026)}, {1172, Le32(12)},
                   {1176, Le32(18)},     {1180, Le32(9)},    {1184, Le32(10)},     {1188, Le32(11)},
                   {1248, Le32(5)},      {1252, Le32(36)}});
}

TEST(FaceRecords, LibraryPersonPictureAndConditionFieldsLandAtTheirOffsets)
{
    Kelmar_FACE_LIB lib;
    std::memset(&lib, 0, sizeof lib);
    EXPECT_EQ(716u, sizeof lib);
    std::strcpy(lib.szLibId, "g1");
    std::strcpy(lib.szLibName, "Staff");
    CheckBytes(lib, {{0, Text("g1")}, {36, Text("Staff")}});

    Kelmar_FACE_PICTURE pic;
    std::memset(&pic, 0, sizeof pic);
    EXPECT_EQ(88u, sizeof pic);
    std::strcpy(pic.szPicName, "f1");
    pic.nYear = 2026;
    pic.nMonth = 1;
    pic.nDay = 2;
    pic.nHour = 3;
    pic.nMinute = 4;
    pic.nSecond = 5;
    CheckBytes(pic, {{0, Text("f1")}, {64, Le32(2026)}, {68, Le32(1)}, {72, Le32(2)}, {76, Le32(3)}, {80, Le32(4)},
                     {84, Le32(5)}});

    Kelmar_FACE_PERSON person;
    std::memset(&person, 0, sizeof person);
    EXPECT_EQ(1232u, sizeof person);
    std::strcpy(person.szLibId, "g1");
    std::strcpy(person.szPersonId, "p2");
    std::strcpy(person.szPersonName, "Wang");
    person.nSex = 1;
    person.nAge = 30;
    std::strcpy(person.szIdType, "T");
    std::strcpy(person.szIdNumber, "N");
    std::strcpy(person.szAddress, "Road");
    std::strcpy(person.szRemark, "Note");
    std::strcpy(person.stPictures[0].szPicName, "f0");
    std::strcpy(person.stPictures[2].szPicName, "f2");
    person.stPictures[2].nSecond = 9;
    CheckBytes(person, {{0, Text("g1")},   {32, Text("p2")},   {64, Text("Wang")}, {96, Le32(1)},
                        {100, Le32(30)},   {104, Text("T")},   {136, Text("N")},   {168, Text("Road")},
                        {296, Text("Note")}, {880, Text("f0")}, {1056, Text("f2")}, {1140, Le32(9)}});

    Kelmar_FACE_PERSON_COND cond;
    std::memset(&cond, 0, sizeof cond);
    EXPECT_EQ(300u, sizeof cond);
    std::strcpy(cond.szLibId, "g7");
    CheckBytes(cond, {{0, Text("g7")}});
}

} // namespace
