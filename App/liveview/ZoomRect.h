#pragma once

#include <QMetaType>

#include <cstdint>

// A digital-zoom rectangle in surface pixels; right and bottom inclusive.
struct CUS_RECT
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

Q_DECLARE_METATYPE(CUS_RECT)
