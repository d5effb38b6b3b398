#include "GateGuardService.h"

namespace {
GateGuardService* instancePtr = nullptr;
GateGuardService::Factory& factory()
{
    static GateGuardService::Factory f;
    return f;
}
}  // namespace

GateGuardService::GateGuardService(QObject* parent)
    : QObject(parent)
{
}

GateGuardService* GateGuardService::instance()
{
    if (!instancePtr && factory()) {
        instancePtr = factory()();
    }
    return instancePtr;
}

void GateGuardService::setFactory(Factory f)
{
    factory() = std::move(f);
}

void GateGuardService::destroyInstance()
{
    delete instancePtr;
    instancePtr = nullptr;
}

bool GateGuardService::initSdk(const QString&, int)
{
    return false;
}
