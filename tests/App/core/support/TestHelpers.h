#pragma once

#include "WaitFor.h"

using testsupport::waitFor;
