// One device plug-in loaded from the program folder, with its SDK_ exports resolved by name.
#pragma once

#include "KelmarPlugin.h"

#include <memory>
#include <string>

struct PluginExports {
#define DATARELAY_PLUGIN_MEMBER(ret, name, params) name##_Fn name = nullptr;
    KELMAR_SDK_EXPORTS(DATARELAY_PLUGIN_MEMBER)
    // Carried by some families only: null where the plug-in lacks them.
    KELMAR_SDK_OPTIONAL_EXPORTS(DATARELAY_PLUGIN_MEMBER)
#undef DATARELAY_PLUGIN_MEMBER
};

class PluginLibrary {
public:
    // The plug-in file that serves a manufacturer kind, or an empty text for none.
    static std::string FileForKind(int manufactory);
    // Loads the file from the folder this library lives in; null with a reason in error.
    static std::unique_ptr<PluginLibrary> Load(const std::string& file, std::string* error);

    const PluginExports& Sdk() const { return m_exports; }
    const std::string& File() const { return m_file; }

private:
    PluginLibrary() = default;
    PluginExports m_exports;
    std::string m_file;
};
