#include "PlanViewDragText.h"

namespace PlanViewDragText {

namespace {
constexpr int kIdDigits = 6;
constexpr QChar kPlanViewType = QLatin1Char('3');
} // namespace

int planViewId(const QString& text)
{
    if (text.size() != kIdDigits + 1 || text.at(kIdDigits) != kPlanViewType)
        return 0;
    int id = 0;
    for (int i = 0; i < kIdDigits; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        id = id * 10 + (c.unicode() - '0');
    }
    return id;
}

} // namespace PlanViewDragText
