#pragma once

#include <QMetaType>
#include <QString>
#include <cstdint>

// One saved window layout (a row of PlanViewTable).
struct PlanViewRecord
{
    int32_t id = -1;
    int32_t planviewId = -1;
    QString name;
    int32_t wndNum = -1;
    int32_t switchValue = -1; // the "switch" column; a keyword in C++
    QString demo;
    int32_t cuspid = 0;
    int32_t tvSN = 0;
};

// One channel bound to a window of a plan view (a row of ChannelBindTable). The member
// order is the record's own, not the table's: planViewId comes fourth here, sixth there.
struct ChannelBindRecord
{
    int32_t id = 0;
    int32_t wndIndex = 0;
    int32_t deviceId = 0;
    int32_t planViewId = 0;
    int32_t groupid = 0;
    int32_t waynum = 0;
    int32_t frameType = 0;
    int64_t runtimeValue = 0; // not stored; always 0 in records read back
    int32_t playTime = 0;
    // Not stored; 0 in records read back. 1 while an operator action runs in the window,
    // so that neither the plan-view preview nor a tour switches it.
    int32_t windowState = 0;
    int32_t tvSN = 0;
    int32_t screenId = 0;
};

// The layout of one TV-wall virtual screen of a plan view (a row of PlanViewScreenTable).
struct PlanViewScreenRecord
{
    int32_t id = 0;
    int32_t planViewId = 0;
    int32_t tvSN = 0;
    int32_t vscreenId = 0;
    int32_t wndNum = 0;
    int32_t row = 1;
    int32_t col = 1;
    int32_t cuspid = 0;
};

Q_DECLARE_METATYPE(PlanViewRecord)
Q_DECLARE_METATYPE(ChannelBindRecord)
Q_DECLARE_METATYPE(PlanViewScreenRecord)
