#include "CoreSecrets.h"

// Filled in by the persistence layer's secrets helper once it is linked.
namespace CoreSecrets {

bool seal(const QString&, QString&)
{
    return false;
}

bool open(const QString&, QString&, bool*)
{
    return false;
}

}  // namespace CoreSecrets
