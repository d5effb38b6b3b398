#pragma once

#include <memory>

class AlarmCenterAdapter;
class AlarmLinksAdapter;
class PlanViewSourceAdapter;
class PlanViewStoreAdapter;
class RegistryAdapter;
class SettingsAdapter;

// Hands the widget library the program's real core objects: the device registry, the alarm
// side, the settings, the alarm links and the plan views; and fills the core's entries into
// the program's databases and message box (CoreHooks). Installed once the core managers
// exist (the main window's service start) and taken back before they go, so no widget ever
// reaches a manager that is gone.
class ProgramServices
{
public:
    ProgramServices();
    ~ProgramServices();
    ProgramServices(const ProgramServices&) = delete;
    ProgramServices& operator=(const ProgramServices&) = delete;

    void install();
    void uninstall();

private:
    std::unique_ptr<RegistryAdapter> m_registry;
    std::unique_ptr<AlarmCenterAdapter> m_alarmCenter;
    std::unique_ptr<SettingsAdapter> m_settings;
    std::unique_ptr<AlarmLinksAdapter> m_alarmLinks;
    std::unique_ptr<PlanViewSourceAdapter> m_planViews;
    std::unique_ptr<PlanViewStoreAdapter> m_planViewStore;
};
