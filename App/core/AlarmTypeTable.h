#pragma once

#include <cstddef>

// The alarm-type codes that have a name of their own, with the English source text of
// the name (translated in the context "EventPlanManage").
struct AlarmTypeName
{
    int code;
    const char* name;
};

const AlarmTypeName* alarmTypeNames(size_t& count);
