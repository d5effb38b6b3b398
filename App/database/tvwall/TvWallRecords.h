#pragma once
// The rows of db_tvwall.db: walls, decoding entries, virtual screens and grid cells. The wall
// texts are UTF-8; every other text is the local 8-bit text (UTF-8 here), each cut at a
// character boundary to fit its buffer with the terminator.

#include <cstdint>

struct TvWallRecord {
    int32_t id = -1;
    char name[255] = {};
    int32_t tvsize = -1;
    int32_t row = 0;
    int32_t col = 0;
    int32_t active = 0;
    char note[255] = {};
    int32_t master = 0;  // the decoder that drives the wall
};

struct DecodingRecord {
    int32_t id = -1;
    int32_t tvSN = -1;
    int32_t deviceid = -1;
    int32_t channel = -1;
    char decodeid[64] = {};
    int32_t planviewid = -1;
    int32_t screen = -1;
    int32_t row = 0;
    int32_t col = 0;
    char screenID[48] = {};
};

struct VirtualScreenRecord {
    int32_t id = 0;
    char name[128] = {};
    char screenID[48] = {};
    int32_t tvSN = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    char bgColor[64] = {};
    char bgImage[240] = {};
    char reserved[255] = {};
};

struct GridItemRecord {
    int32_t id = 0;
    int32_t tvSN = 0;
    int32_t row = 0;
    int32_t col = 0;
    int32_t rowSpan = 1;
    int32_t colSpan = 1;
    int32_t indxx = 0;
    char screenID[48] = {};
    int32_t show = 1;
};
