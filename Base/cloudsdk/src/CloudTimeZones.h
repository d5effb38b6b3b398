// The platform's time-zone table: offsets from UTC by index, east first (with the half and
// three-quarter hours), then west.
#pragma once

namespace cloudsdk {

// The index of the offset in seconds, -1 when the table lacks it.
int TimeZoneIndexOf(int offsetSeconds);
// The index of the computer's present offset from UTC, or -1.
int LocalTimeZoneIndex();

} // namespace cloudsdk
