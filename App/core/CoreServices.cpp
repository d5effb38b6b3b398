/*
 * Builds the set of entries, all empty, at the first call.
 */
#include "CoreServices.h"

CoreServices& coreServices()
{
    static CoreServices services;
    return services;
}
