#include "RecordSearchCond.h"

namespace searchcond {

void registerType()
{
    static const int id = qRegisterMetaType<RecordSearchCond>("RecordSearchCond");
    Q_UNUSED(id);
}

QVariant toVariant(const RecordSearchCond& cond)
{
    registerType();
    return QVariant::fromValue(cond);
}

RecordSearchCond fromVariant(const QVariant& v)
{
    registerType();
    return v.canConvert<RecordSearchCond>() && v.userType() == qMetaTypeId<RecordSearchCond>()
               ? v.value<RecordSearchCond>()
               : RecordSearchCond();
}

} // namespace searchcond
