// The exports every benchmark transport shares; each defines its own CreateDatarelay.
#include "IDatarelay.h"

DATARELAY_API int InitDatarelay()
{
    return 0;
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
