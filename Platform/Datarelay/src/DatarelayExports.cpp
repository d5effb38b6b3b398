#include "DatarelayHost.h"

#include <new>

DATARELAY_API int InitDatarelay()
{
    return 0;
}

DATARELAY_API IDatarelay* CreateDatarelay()
{
    return new (std::nothrow) CDatarelayHost();
}

DATARELAY_API int DestroyDatarelay(IDatarelay* relay)
{
    delete relay;
    return 0;
}

DATARELAY_API int UninitDatarelay()
{
    return 0;
}
