/* Orvane's stand-in for the dh-family configuration SDK: parses the configuration texts that
 * the network SDK reads from a device into fixed records. Declared here by us, by name. */
#ifndef ORVANE_DHCONFIGSDK_H
#define ORVANE_DHCONFIGSDK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* "ChannelTitle": the channel's name. */
typedef struct DHCFG_ChannelTitle {
    char name[256];
    uint8_t reserved[8];
} DHCFG_ChannelTitle;

/* Parses `text` of configuration `name` into `out` (of `size` bytes); 1 on success, 0 when the
 * name is unknown, the text holds no value or the record is too small. */
__attribute__((visibility("default"))) int32_t DHCFG_ParseData(const char* name, const char* text, void* out,
                                                                uint32_t size, void* reserved);

#ifdef __cplusplus
}
static_assert(sizeof(DHCFG_ChannelTitle) == 264, "DHCFG_ChannelTitle");
#endif

#endif
