// How a device plug-in binds to its vendor network SDK: the library is opened on first use,
// every function of its table is resolved by name, and the table is kept, the library never
// closed (vendor threads may run until the process ends). A library or function that is
// missing is named in the log.
#pragma once

#include "LibraryLoader.h"
#include "Logger.h"

#include <atomic>
#include <mutex>
#include <string>

namespace kelmar {

// Where a plug-in looks for its vendor library.
enum class VendorSearch {
    // The folder the plug-in was loaded from (the program folder) and nowhere else: a bare
    // name would let the library search path, or any library of that name already in the
    // process, stand in for the vendor SDK.
    PluginFolderOnly,
    // The plug-in's folder first, then the library search path.
    PluginFolderThenSearchPath,
};

// The folder of the plug-in this code is compiled into, with its trailing '/'; empty when
// unknown.
std::string PluginFolder();

// Opens a vendor library; null, with a log line naming it, when it can not be opened.
void* OpenVendorLibrary(const std::string& file, VendorSearch search);

// Fills a function table from an opened library; every missing function is logged.
class VendorResolver {
public:
    VendorResolver(void* library, std::string file) : library_(library), file_(std::move(file)) {}

    template <typename Fn>
    void Take(const char* name, Fn* slot)
    {
        if (!orvane::loader::Resolve(library_, name, slot)) {
            KLOG(LOG_FATAL, "%s lacks %s", file_.c_str(), name);
            complete_ = false;
        }
    }

    bool Complete() const { return complete_; }

private:
    void* library_;
    std::string file_;
    bool complete_ = true;
};

// A vendor SDK's function table, loaded once and kept. A failed load is tried again on the
// next call.
template <typename Api>
class VendorApi {
public:
    // fill(resolver, api) takes every function of the table from the resolver.
    template <typename Fill>
    bool Load(const std::string& file, VendorSearch search, Fill fill)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (loaded_)
            return true;
        void* library = OpenVendorLibrary(file, search);
        if (!library)
            return false;
        Api api;
        VendorResolver resolver(library, file);
        fill(resolver, api);
        if (!resolver.Complete())
            return false;
        api_ = api;
        loaded_ = true;
        return true;
    }

    bool Loaded() const { return loaded_.load(); }
    const Api& Get() const { return api_; }

private:
    std::mutex mutex_;
    std::atomic<bool> loaded_{false};
    Api api_;
};

} // namespace kelmar
