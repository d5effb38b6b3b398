#pragma once
// The bodies terminals push to the listener: heartbeats (a JSON object or key=value form
// text) and recognition records (JSON only, with an optional inline base64 picture).
#include <string>
#include <vector>

#include "MirelSDK.h"

namespace mirel {

// Fills the zeroed record from the body.
void ParseHeartbeat(const std::string& body, Mrl_DeviceInfoRecord* record);

// Fills the zeroed record; false when the body is not a JSON object. An inline picture is
// decoded into `picture` and the record points at it; a picture that is not strict base64
// is left out.
bool ParseRecognition(const std::string& body, Mrl_EventRecord* record, std::vector<unsigned char>* picture);

}  // namespace mirel
