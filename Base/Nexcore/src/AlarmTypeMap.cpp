/*
 * Translates the event code a device reports into the alarm type the client knows, with one
 * constant table per family of data kinds. MapAlarmType picks the table by kind and Lookup scans
 * it. An unknown kind or an unlisted code gives 0, so callers can test for a positive type.
 */
#include "AlarmTypeMap.h"

#include <algorithm>
#include <iterator>

namespace {

struct CodeType {
    int32_t code;
    int32_t type;
};

// Kinds 11, 15, 22, 23, 26, 27, 28.
constexpr CodeType kFamilyA[] = {
    {51, 51},   {54, 53},   {57, 56},   {59, 57},   {60, 58},   {61, 59},   {62, 54},   {63, 55},
    {65, 5},    {66, 52},   {67, 76},   {68, 77},   {69, 78},   {70, 79},   {71, 60},   {72, 80},
    {73, 81},   {74, 82},   {75, 83},   {76, 61},   {77, 62},   {78, 63},   {201, 151}, {202, 153},
    {205, 152}, {206, 155}, {450, 206}, {500, 281}, {501, 282}, {651, 201}, {652, 202}, {653, 203},
    {654, 204}, {655, 3},   {656, 205}};

constexpr CodeType kKind12[] = {{101, 102}, {102, 104}, {103, 101}, {104, 103}, {105, 105}, {114, 110},
                                {115, 106}, {117, 107}, {118, 5},   {119, 5},   {120, 108}, {121, 109}};

constexpr CodeType kKind13[] = {{402, 183}, {404, 182}, {408, 181}, {418, 185}, {426, 5},   {428, 186}, {429, 187},
                                {430, 188}, {431, 189}, {432, 5},   {435, 184}, {436, 197}, {440, 196}, {444, 190},
                                {445, 191}, {446, 192}, {447, 193}, {448, 194}, {449, 195}};

// Scans in table order, so the first of two equal codes would win. Different codes may share a
// type: in kKind12 both 118 and 119 give 5.
template <std::size_t N>
int32_t Lookup(const CodeType (&table)[N], int32_t code)
{
    const auto it = std::find_if(std::begin(table), std::end(table), [&](const CodeType& e) { return e.code == code; });
    return it == std::end(table) ? 0 : it->type;
}

}  // namespace

int32_t MapAlarmType(int32_t dataKind, int32_t eventCode, bool forDelivery)
{
    switch (dataKind) {
    case 11:
    case 15:
    case 26:
    case 27:
    case 28:
        return Lookup(kFamilyA, eventCode);
    // For delivery these two kinds give 0 even for a listed code: kind 22 with code 65 is 5 for a
    // picture and 0 for an overdue notice.
    case 22:
    case 23:
        return forDelivery ? 0 : Lookup(kFamilyA, eventCode);
    case 12:
        return Lookup(kKind12, eventCode);
    case 13:
        return Lookup(kKind13, eventCode);
    default:
        return 0;
    }
}
