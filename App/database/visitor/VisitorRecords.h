#pragma once

#include <QString>
#include <cstdint>

// Text arrays hold NUL-terminated UTF-8.

struct OrgNode
{
    int32_t orgId = 0;
    int32_t parentId = 0;
    QString name;
};

struct PersonRecord
{
    static constexpr int kMaxFeatures = 4096;

    int32_t personId = 0;
    char name[64] = {};
    int32_t sex = 0;
    int32_t org = 0;
    int32_t type = 0;
    char certificate[64] = {};
    char company[256] = {};
    uint8_t characterCode[kMaxFeatures * 4] = {}; // face feature values as raw bytes
    char note[512] = {};                          // shown on the page, never stored
    char picturePath[256] = {};
};

struct VisitRecord
{
    int32_t personId = 0;
    char name[64] = {};
    int32_t sex = 0;
    int32_t type = 0;
    char certificate[64] = {};
    char company[256] = {};
    char tovistorName[64] = {};
    int32_t passReason = 0;
    char visitReason[256] = {};
    char visitTime[64] = {};
    char picturePath[256] = {};
};

// Both the filter and the result element of the visit search.
struct VisitQueryRecord
{
    int32_t id = 0;
    char name[32] = {};
    int32_t passReason = 0;
    char visitTime[32] = {};
    char startTime[32] = {};
    char endTime[32] = {};
    char visitReason[512] = {};
};
