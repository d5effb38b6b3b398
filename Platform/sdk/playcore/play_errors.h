#pragma once
// Error codes of the player libraries. The three SDK headers publish the same numbers under
// their own prefixes; GetLastError of a port answers one of them.
#include <cstdint>

namespace playcore {

enum PlayError : uint32_t {
    kErrNone = 0,
    kErrBadPort = 1,        // port not taken, or out of range
    kErrParam = 2,          // bad argument
    kErrOrder = 3,          // call not allowed in the port's state
    kErrBufferFull = 4,     // source buffer cannot take the data now
    kErrOpenFile = 5,       // file cannot be opened or read
    kErrStreamHeader = 6,   // stream header not understood
    kErrDecoder = 7,        // decoder cannot be created
    kErrNoPicture = 8,      // nothing decoded yet
    kErrMemory = 9,         // allocation failed, or caller's buffer too small
    kErrWriteFile = 10,     // output file cannot be written
    kErrUnsupported = 11,   // operation this library does not offer
    kErrNoPort = 12,        // every port is taken
    kErrNoTime = 13,        // the stream carries no time for the current frame
    kErrEncoder = 14,       // snapshot encoder failed
};

}  // namespace playcore
