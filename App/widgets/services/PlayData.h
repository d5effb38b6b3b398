#pragma once

// The play record is shared with the core and the persistence; one definition.
#include "records/PlayData.h"
