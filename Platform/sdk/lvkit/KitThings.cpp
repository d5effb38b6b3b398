// The thing manager: one thing per iotId, shared by its holders, with its observers and
// its services.
#include "KitCloud.h"
#include "KitWorker.h"
#include "LvKit.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace lvkit;

namespace {

// Jobs are posted to the worker under the thing's own address, the same key used to wait for them
// or cancel them.
class Thing final : public IIotThing {
public:
    explicit Thing(std::string iotId) : m_iotId(std::move(iotId)) {}

    void addObserver(IIotThingObserver* observer) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Null and repeated observers are ignored, so one notice reaches an observer once.
        if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
            m_observers.push_back(observer);
    }

    void removeObserver(IIotThingObserver* observer) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
        }
        // A running job may already have copied a list that holds this observer, hence the wait.
        // It comes after the unlock because the job takes the same mutex.
        Worker().WaitIdle(this);
    }

    void invokeService(const std::string& identifier, const std::string& params, IotServiceHandler onDone) override
    {
        CallLog("service " + m_iotId + " " + identifier + " " + params);
        const ControlState state = KitCloud::Instance().Control();
        if (state.silent || !onDone)
            return;
        // The one known service succeeds and gets its own parameters back; others fail with an
        // error object. In silent mode onDone is not called.
        const bool known = identifier == "PTZActionControl";
        Worker().Post(this, state.latencyMs, [onDone, known, params] {
            onDone(known, known ? params : std::string("{\"error\":\"unknown service\"}"));
        });
    }

    void Notify(Notice kind, const std::string& params)
    {
        const std::string iotId = m_iotId;
        Worker().Post(this, KitCloud::Instance().Control().latencyMs, [this, kind, params, iotId] {
            // Copied when the job runs, so observers added during the latency are included. They
            // are called without the lock and may therefore add observers themselves.
            std::vector<IIotThingObserver*> observers;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                observers = m_observers;
            }
            for (IIotThingObserver* observer : observers) {
                switch (kind) {
                case Notice::Status: observer->onStatusChange(iotId, params); break;
                case Notice::Event: observer->onEventHappen(iotId, params); break;
                case Notice::Property: observer->onPropertyChange(iotId, params); break;
                }
            }
        });
    }

    bool Observed()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return !m_observers.empty();
    }

    const std::string m_iotId;
    // Guarded by the manager's mutex, not by the thing's own.
    int m_holders = 0;

private:
    std::mutex m_mutex;
    std::vector<IIotThingObserver*> m_observers;
};

class ThingManager final : public IIotThingManager {
public:
    IIotThing* getThing(const std::string& iotId) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto& slot = m_things[iotId];
        if (!slot)
            slot = std::make_unique<Thing>(iotId);
        // Each getThing needs its own releaseThing; the thing goes when the last holder releases
        // it.
        ++slot->m_holders;
        return slot.get();
    }

    void releaseThing(IIotThing* thing) override
    {
        // Declared outside the locked block, so the thing is cancelled and then destroyed without
        // the manager's lock. Its jobs capture the raw pointer, so the cancel has to come first.
        std::unique_ptr<Thing> gone;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (auto it = m_things.begin(); it != m_things.end(); ++it) {
                // Compared by address alone, so an unknown or null pointer changes nothing.
                if (it->second.get() != thing)
                    continue;
                if (--it->second->m_holders <= 0) {
                    gone = std::move(it->second);
                    m_things.erase(it);
                }
                break;
            }
        }
        if (gone)
            Worker().Cancel(gone.get());
    }

    bool Notify(const std::string& iotId, Notice kind, const std::string& params)
    {
        // Held until the job is posted, so the thing cannot be released between the lookup and the
        // post.
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_things.find(iotId);
        if (it == m_things.end() || !it->second->Observed())
            return false;
        it->second->Notify(kind, params);
        return true;
    }

private:
    std::mutex m_mutex;
    std::map<std::string, std::unique_ptr<Thing>> m_things;
};

ThingManager& Manager()
{
    static ThingManager manager;
    return manager;
}

} // namespace

namespace lvkit {

bool NotifyThing(const std::string& iotId, Notice kind, const std::string& params)
{
    // Silence counts as success, so the control command is not refused.
    if (KitCloud::Instance().Control().silent)
        return true;
    return Manager().Notify(iotId, kind, params);
}

} // namespace lvkit

IIotThingManager* getSharedIotTingManager()
{
    return &Manager();
}
