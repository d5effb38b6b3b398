#pragma once

#include <QString>

// What one progress notice of a firmware upgrade means for the page: the transfer of the
// file fills the first half of the bar (value of total), the device's own percentage the
// second half; total 0 ends the upgrade with a result code.
struct UpgradeStep
{
    enum Kind { Nothing, Progress, Finished };
    Kind kind = Nothing;
    int percent = 0;   // Progress: the bar's value
    QString resultText; // Finished: the text to show (empty for an unknown result)
};

UpgradeStep upgradeStepOf(int total, int value);
