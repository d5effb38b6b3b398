#include "AlarmCenter.h"

#include <QPointer>

namespace svc {

namespace {
QPointer<AlarmCenter>& current()
{
    static QPointer<AlarmCenter> center;
    return center;
}
} // namespace

AlarmCenter::~AlarmCenter() = default;

AlarmCenter* AlarmCenter::instance()
{
    static AlarmCenter builtIn;
    AlarmCenter* center = current().data();
    return center ? center : &builtIn;
}

void AlarmCenter::setInstance(AlarmCenter* center)
{
    current() = center;
}

void AlarmCenter::registerDispatcher(MessageDispatcher* dispatcher)
{
    if (dispatcher && !m_dispatchers.contains(dispatcher))
        m_dispatchers.append(dispatcher);
}

void AlarmCenter::unregisterDispatcher(MessageDispatcher* dispatcher)
{
    m_dispatchers.removeAll(dispatcher);
}

} // namespace svc
