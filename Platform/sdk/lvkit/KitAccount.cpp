// The kit's start, its log functions and the account service.
#include "KitCloud.h"
#include "KitWorker.h"
#include "LvKit.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

using namespace lvkit;

namespace {

std::atomic<int> g_logLevel{0};

class Smart final : public IIotSmart {
public:
    int init(const IotSmartConfig& config) override
    {
        KitCloud& cloud = KitCloud::Instance();
        cloud.StartDriver();
        const QJsonObject file = cloud.Cloud();
        const bool ok = config.region == 1 && config.debug && config.environment == 0 &&
                        config.appKey == file.value(QStringLiteral("app_key")).toString().toStdString() &&
                        config.credential == file.value(QStringLiteral("credential")).toString().toStdString();
        cloud.SetSmartStarted(ok);
        CallLog(std::string("smart init ") + (ok ? "accepted" : "refused"));
        return ok ? 0 : -1;
    }
};

class OpenAccount final : public IIotOpenAccount {
public:
    void init(IIotOaInitCallback* callback) override
    {
        KitCloud& cloud = KitCloud::Instance();
        IIotOaInitCallback* old = cloud.InitCallback();
        if (old && old != callback)
            Worker().Cancel(old);
        cloud.SetInitCallback(callback);
        CallLog("oa init");
        const ControlState state = cloud.Control();
        if (!callback || state.silent)
            return;
        if (cloud.SmartStarted())
            Worker().Post(callback, state.latencyMs, [callback] { callback->onInitSuccess(true); });
        else
            Worker().Post(callback, state.latencyMs,
                          [callback] { callback->onInitFailure(1001, "the kit was not started"); });
    }

    std::string loginByOAuth(const std::string& authCode, IIotOaCallback* callback) override
    {
        const std::string id = NextId();
        KitCloud& cloud = KitCloud::Instance();
        const int account = cloud.SmartStarted() ? cloud.AccountForCode(authCode) : -1;
        CallLog("oa loginByOAuth " + id + (account >= 0 ? " accepted" : " refused"));
        const ControlState state = cloud.Control();
        if (!callback || state.silent)
            return id;
        Remember(callback);
        Worker().Post(callback, state.latencyMs, [callback, id, account] {
            if (account >= 0) {
                KitCloud::Instance().SetLoggedAccount(account);
                callback->onSuccess(id);
            } else {
                callback->onFailure(id, 1003, "invalid auth code", "the authorization code is not valid");
            }
        });
        return id;
    }

    std::string logout(IIotOaCallback* callback) override
    {
        const std::string id = NextId();
        KitCloud& cloud = KitCloud::Instance();
        CallLog("oa logout " + id);
        cloud.SetLoggedAccount(-1);
        const ControlState state = cloud.Control();
        if (callback && !state.silent) {
            Remember(callback);
            Worker().Post(callback, state.latencyMs, [callback, id] { callback->onSuccess(id); });
        }
        return id;
    }

    bool isLogin() override
    {
        const bool in = KitCloud::Instance().LoggedAccount() >= 0;
        CallLog(std::string("oa isLogin ") + (in ? "1" : "0"));
        return in;
    }

    void deinit() override
    {
        KitCloud& cloud = KitCloud::Instance();
        if (IIotOaInitCallback* callback = cloud.InitCallback())
            Worker().Cancel(callback);
        cloud.SetInitCallback(nullptr);
        // Nothing answers a login or logout once the account service is ended: its caller may
        // go right after.
        std::set<IIotOaCallback*> answering;
        {
            std::lock_guard<std::mutex> lock(m_callbacksLock);
            answering.swap(m_callbacks);
        }
        for (IIotOaCallback* callback : answering)
            Worker().Cancel(callback);
        cloud.SetLoggedAccount(-1);
        CallLog("oa deinit");
    }

private:
    void Remember(IIotOaCallback* callback)
    {
        std::lock_guard<std::mutex> lock(m_callbacksLock);
        m_callbacks.insert(callback);
    }

    std::mutex m_callbacksLock;
    std::set<IIotOaCallback*> m_callbacks;   // the callbacks with answers posted since init

    std::string NextId()
    {
        return "oa-" + std::to_string(++m_next);
    }
    std::atomic<int> m_next{0};
};

} // namespace

void SetLVLogLevel(int level)
{
    g_logLevel = level;
}

void AliLog(int level, const char* tag, const char* file, int line, const char* function, const char* format, ...)
{
    if (level < g_logLevel)
        return;
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::string message = text;
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    std::fprintf(stderr, "[%s] %s:%d %s: %s\n", tag ? tag : "", file ? file : "", line, function ? function : "",
                 message.c_str());
}

IIotSmart* getSharedIotSmart()
{
    static Smart smart;
    return &smart;
}

IIotOpenAccount* getSharedIotOpenAccount()
{
    static OpenAccount account;
    return &account;
}
