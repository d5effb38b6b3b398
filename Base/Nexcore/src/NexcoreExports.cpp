#include "INexcore.h"
#include "Nexcore.h"

#include <new>

NEXCORE_API int InitNexcore()
{
    return 0;
}

NEXCORE_API INexcore* CreateNexcore()
{
    return new (std::nothrow) Nexcore();
}

NEXCORE_API int DestroyNexcore(INexcore* nexcore)
{
    delete nexcore;
    return 0;
}

NEXCORE_API int UninitNexcore()
{
    return 0;
}
