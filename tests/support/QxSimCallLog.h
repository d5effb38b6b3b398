// The simulated qx SDK's call log as one text, for tests that check what reached the device.
#pragma once

#include "QxNetSdkConfig.h"

#include <string>

namespace testsupport {

inline std::string QxSimCallLog()
{
    const int32_t length = QXSIM_CallLog(nullptr, 0);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    QXSIM_CallLog(&text[0], length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

}  // namespace testsupport
