#include "CloudTimeZones.h"

#include <QDateTime>

namespace cloudsdk {

namespace {
const int kTimeZones[] = {0,      3600,   7200,   10800,  12600,  14400,  16200,  18000,  19800,
                          20700,  21600,  23400,  25200,  28800,  32400,  34200,  36000,  39600,
                          43200,  46800,  -3600,  -7200,  -10800, -12600, -14400, -18000, -21600,
                          -25200, -28800, -32400, -36000, -39600, -43200};
} // namespace

int TimeZoneIndexOf(int offsetSeconds)
{
    for (int i = 0; i < static_cast<int>(sizeof kTimeZones / sizeof kTimeZones[0]); ++i)
        if (kTimeZones[i] == offsetSeconds)
            return i;
    return -1;
}

int LocalTimeZoneIndex()
{
    return TimeZoneIndexOf(QDateTime::currentDateTime().offsetFromUtc());
}

} // namespace cloudsdk
