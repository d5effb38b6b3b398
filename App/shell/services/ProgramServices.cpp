/*
 * Builds the six adapters through which the widget library reaches the program and publishes each
 * as a raw pointer behind its interface, then fills in the core hooks. Ownership stays with the
 * unique_ptr members. uninstall() runs backwards and withdraws every published pointer before it
 * destroys the first adapter, so no lookup can return a deleted one.
 */
#include "ProgramServices.h"

#include "AlarmCenterAdapter.h"
#include "CoreHooks.h"
#include "RegistryAdapter.h"
#include "SmallAdapters.h"

ProgramServices::ProgramServices() = default;

ProgramServices::~ProgramServices()
{
    uninstall();
}

void ProgramServices::install()
{
    // m_registry doubles as the installed mark, so a repeated call changes nothing.
    if (m_registry)
        return;
    m_registry = std::make_unique<RegistryAdapter>();
    m_alarmCenter = std::make_unique<AlarmCenterAdapter>();
    m_settings = std::make_unique<SettingsAdapter>();
    m_alarmLinks = std::make_unique<AlarmLinksAdapter>();
    m_planViews = std::make_unique<PlanViewSourceAdapter>();
    m_planViewStore = std::make_unique<PlanViewStoreAdapter>();
    svc::DeviceRegistry::setInstance(m_registry.get());
    svc::AlarmCenter::setInstance(m_alarmCenter.get());
    WidgetCoreServices::install(m_settings.get());
    svc::AlarmLinks::setInstance(m_alarmLinks.get());
    PlanViewSource::install(m_planViews.get());
    PlanViewStore::install(m_planViewStore.get());
    CoreHooks::install();
}

void ProgramServices::uninstall()
{
    if (!m_registry)
        return;
    CoreHooks::uninstall();
    PlanViewStore::install(nullptr);
    PlanViewSource::install(nullptr);
    svc::AlarmLinks::setInstance(nullptr);
    WidgetCoreServices::install(nullptr);
    svc::AlarmCenter::setInstance(nullptr);
    svc::DeviceRegistry::setInstance(nullptr);
    m_planViewStore.reset();
    m_planViews.reset();
    m_alarmLinks.reset();
    m_settings.reset();
    m_alarmCenter.reset();
    m_registry.reset();
}
