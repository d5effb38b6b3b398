#include "UpgradeProgress.h"

#include <QCoreApplication>

#include <cstdint>

UpgradeStep upgradeStepOf(int total, int value)
{
    UpgradeStep step;
    if (total > 0) {
        if (value > 0) {
            step.kind = UpgradeStep::Progress;
            step.percent = static_cast<int>(static_cast<int64_t>(value) * 50 / total);
        }
    } else if (total == -1) {
        step.kind = UpgradeStep::Progress;
        step.percent = 50 + value / 2;
    } else if (total == 0) {
        step.kind = UpgradeStep::Finished;
        const char* text = nullptr;
        switch (value) {
        case -1: text = QT_TRANSLATE_NOOP("UpgradePage", "Upgrade Success!"); break;
        case -2: text = QT_TRANSLATE_NOOP("UpgradePage", "Upgrade Fail!"); break;
        case -3: text = QT_TRANSLATE_NOOP("UpgradePage", "Upgrade Fail,No Right!"); break;
        case -4: text = QT_TRANSLATE_NOOP("UpgradePage", "Upgrade Fail,Vision Error!"); break;
        case -5: text = QT_TRANSLATE_NOOP("UpgradePage", "Upgrade Fail,Device Is Backing Up!"); break;
        default: break;
        }
        if (text)
            step.resultText = QCoreApplication::translate("UpgradePage", text);
    }
    return step;
}
