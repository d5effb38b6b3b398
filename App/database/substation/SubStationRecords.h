#pragma once
// The sub-stations of db_substation.db as the sub-station manager keeps them. Every text is a
// fixed 255-byte buffer of NUL-terminated UTF-8 (at most 254 bytes, cut at a character
// boundary). Passwords are clear here and sealed in the file.

#include <cstdint>

struct SlaveRecord {
    int32_t id = 10000;
    char name[255] = {};
    char ip[255] = {};
    int32_t port = -1;
    char userName[255] = {};
    char passWd[255] = {};
    char remark[255] = {};
    // Not stored: -1 not logged in since loaded or saved, 1 online, 0 offline, otherwise the
    // result code of its last login reply.
    int32_t loginState = -1;
};

struct SlaveUserRecord {
    int32_t id = 0;
    int32_t pid = 0;
    char name[255] = {};
    char pass[255] = {};
    char remark[255] = {};
    unsigned char rights[32] = {};  // the pages' rights block, stored unchanged
};

struct SlaveChannelRecord {
    int32_t id = 0;
    int32_t pid = 0;
    int32_t channelId = 0;  // a channel key: device id * 10000 + channel * 10 + type
};
