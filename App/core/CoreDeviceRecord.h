#pragma once
// The persistence layer's device and group records as the core uses them.
#include "DeviceRecords.h"
