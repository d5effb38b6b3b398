// Every log line of cloudsdk goes through the kit's log function at level 1 under the tag
// "LV", with the source file and the operation's name. Passwords, digests, authorization
// codes, tokens and the query part of addresses never reach it.
#pragma once

#include "LvKit.h"

#define CLOUD_LOG(file, function, ...) AliLog(1, "LV", file, __LINE__, function, __VA_ARGS__)
