#pragma once

#include "iisTaskPanelScheme.h"

// The library's default scheme: one shared instance, created on first use and released by
// unInstance (once, when the program no longer needs it).
class iisQuarrowTaskPanelScheme : public iisTaskPanelScheme
{
public:
    static iisTaskPanelScheme* defaultScheme();
    static void unInstance();

private:
    iisQuarrowTaskPanelScheme();
};
