#pragma once

#include <QString>

// One plan view as the core's plan-view cache holds it (a row of the plan-view table).
// The later core fills it from its own record type.
struct PlanViewInfo {
    int id = -1;
    int planviewId = -1;
    QString name;
    int wndNum = -1;
    int switchState = -1; // 1 switched off, 0 switched on
    QString demo;
    int cuspid = 0;
    int tvSN = 0;
};
