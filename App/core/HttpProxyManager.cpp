#include "HttpProxyManager.h"

#include <QMutexLocker>

HttpProxyManager* HttpProxyManager::instance()
{
    static QMutex creationLock;
    static HttpProxyManager* manager = nullptr;
    QMutexLocker lock(&creationLock);
    if (!manager) {
        manager = new HttpProxyManager();
    }
    return manager;
}

void HttpProxyManager::addProxy(std::unique_ptr<Proxy> proxy)
{
    if (!proxy) {
        return;
    }
    QMutexLocker lock(&m_lock);
    m_proxies.push_back(std::move(proxy));
}

int HttpProxyManager::proxyCount()
{
    QMutexLocker lock(&m_lock);
    return static_cast<int>(m_proxies.size());
}

void HttpProxyManager::closeAllProxies()
{
    std::vector<std::unique_ptr<Proxy>> closing;
    {
        QMutexLocker lock(&m_lock);
        closing.swap(m_proxies);
    }
    // Outside the lock: a proxy that reports its closing back to the manager must not
    // find it locked.
    for (const std::unique_ptr<Proxy>& proxy : closing) {
        proxy->closeChannel();
    }
}
