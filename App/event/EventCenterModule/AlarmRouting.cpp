#include "AlarmRouting.h"

#include "FixedTextQt.h"

#include "DeviceNotice.h"

#include <cstring>

AlarmRouting::Route AlarmRouting::routeOf(int t, const QString& text)
{
    if (t >= 1 && t <= 49 && text.isEmpty())
        return Route::Ordinary;
    if (t >= 51 && t <= 282)
        return Route::Analytics;
    return text.isEmpty() ? Route::Ignored : Route::Analytics;
}

void AlarmRouting::analyticsTypes(int t, int& type, int& subtype)
{
    struct Group { int first, last, head; };
    static const Group kGroups[] = {
        {51, 74, 50}, {76, 99, 75}, {101, 149, 100}, {151, 179, 150},
        {181, 199, 180}, {201, 206, 200}, {281, 282, 280},
    };
    if (t < 50) {
        type = subtype = t;
        return;
    }
    for (const Group& g : kGroups) {
        if (t >= g.first && t <= g.last) {
            type = g.head;
            subtype = t;
            return;
        }
    }
    type = subtype = 0;
}

int AlarmRouting::levelFromPlan(int planLevel)
{
    return (planLevel >= 1 && planLevel <= 3) ? planLevel + 1 : 1;
}

void AlarmRouting::fillRecord(const DEVICENOTICE& n, Route route, EventDBInfo& r)
{
    const int t = n.nSubId;
    r.alarmKey = n.nAux;
    r.dev = n.strDevId.toInt();
    r.chan = n.nChannel;
    fixedtext::put(r.alarmtime, n.strTime.left(19));
    if (route == Route::Ordinary) {
        r.alarmtype = r.alarmsubtype = t;
        return;
    }
    analyticsTypes(t, r.alarmtype, r.alarmsubtype);
    fixedtext::put(r.picture, n.strExtra);
    if (n.nItemCount >= 1 && n.pItems)
        r.setTargets(reinterpret_cast<const int32_t(*)[4]>(n.pItems), n.nItemCount);
    if (n.pBlock)
        r.setIntelBlock(n.pBlock);
}
