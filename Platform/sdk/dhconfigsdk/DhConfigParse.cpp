// Configuration texts are lines "table.NAME[INDEX].FIELD=VALUE"; a record takes the fields it
// knows.
#include "DhConfigSdk.h"

#include <cstring>
#include <string>

extern "C" __attribute__((visibility("default"))) int32_t DHCFG_ParseData(const char* name, const char* text,
                                                                           void* out, uint32_t size, void*)
{
    if (!name || !text || !out || std::strcmp(name, "ChannelTitle") != 0 || size < sizeof(DHCFG_ChannelTitle))
        return 0;
    const std::string all(text);
    const std::string key = std::string("table.") + name + "[";
    size_t at = 0;
    while ((at = all.find(key, at)) != std::string::npos) {
        const size_t close = all.find("].Name=", at);
        size_t end = all.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = all.size();
        if (close != std::string::npos && close < end) {
            const std::string value = all.substr(close + 7, end - close - 7);
            DHCFG_ChannelTitle record;
            std::memset(&record, 0, sizeof record);
            std::memcpy(record.name, value.data(), std::min(value.size(), sizeof record.name - 1));
            std::memcpy(out, &record, sizeof record);
            return 1;
        }
        at = end;
    }
    return 0;
}
