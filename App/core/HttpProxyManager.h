#pragma once

#include <QMutex>

#include <memory>
#include <vector>

// The local HTTP proxies through which the operator opens cloud devices' web pages, one
// per open page, each with a web-socket channel to the cloud. Device management opens
// them; logging out of the cloud account closes them all. One manager per process,
// created on first use.
class HttpProxyManager
{
public:
    // One open proxy; device management provides the real ones.
    class Proxy
    {
    public:
        virtual ~Proxy() = default;
        virtual void closeChannel() = 0;
    };

    static HttpProxyManager* instance();

    // The manager owns the proxy from here on.
    void addProxy(std::unique_ptr<Proxy> proxy);
    int proxyCount();
    // Closes every proxy's web-socket channel and releases the proxies.
    void closeAllProxies();

private:
    HttpProxyManager() = default;

    QMutex m_lock;
    std::vector<std::unique_ptr<Proxy>> m_proxies;
};
