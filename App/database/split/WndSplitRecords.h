#pragma once

#include <QList>
#include <QMetaType>
#include <cstdint>

// One cell of a custom split. enable comes before combine here and after it in the table.
struct WndSplitDetail
{
    int32_t id = 0;
    int32_t page = 0;
    int32_t pid = 0;
    int32_t idx = 0;
    bool enable = true;
    int32_t combine = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
};

// One custom split of a grid with its cells; page and pid together name it.
struct WndSplit
{
    int32_t id = 0;
    int32_t page = 0;
    int32_t pid = 0;
    int32_t row = 0;
    int32_t col = 0;
    int32_t count = 0;
    QList<WndSplitDetail> details;
};

Q_DECLARE_METATYPE(WndSplit)
