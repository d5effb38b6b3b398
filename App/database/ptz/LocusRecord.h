#pragma once

#include <QString>
#include <cstdint>

// One named PTZ track locus of a camera channel.
struct LocusRecord
{
    int32_t id = 0;
    QString name;
    QString device; // the device id as text
    int32_t channel = 0;
};
