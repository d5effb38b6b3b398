// The face-compare processor. Its face-server logins arrive with the face-server requests;
// until then its login registry stays empty, so the history-alarm requests that name a login
// are answered as for an unknown login and the other face requests are not acted on.
#pragma once

#include "CProcessor.h"

class CFaceCompare final : public CProcessor {
public:
    using CProcessor::CProcessor;
    int handleMessage(ProtoRecord& record) override;
};
