#pragma once

// What the shared input widgets and the push details pane need of the client core's
// settings object (GlobalDataCenter). The core implements it and installs its object at
// start-up; until then (and in tests that install nothing) the defaults of a missing
// config.ini apply: language 0, stream profile 0.
class WidgetCoreServices
{
public:
    virtual ~WidgetCoreServices() = default;

    // system/syslang of config.ini: 0 English, 1 Chinese simplified, 2 Russian,
    // 3 Chinese traditional; 0 when missing.
    virtual int sysLang() const = 0;

    // system/playprofile of config.ini: the stream profile that live view opens.
    virtual int playProfile() const = 0;

    // The installed object, or null.
    static WidgetCoreServices* installed();
    // Installs the core's object (null uninstalls); the caller keeps ownership.
    static void install(WidgetCoreServices* services);

    // Convenience reads that fall back to the defaults when nothing is installed.
    static int currentSysLang();
    static int currentPlayProfile();
};
