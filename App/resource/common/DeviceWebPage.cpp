#include "DeviceWebPage.h"

#include <QDesktopServices>

namespace resource {
namespace {
UrlOpener& openerHook()
{
    static UrlOpener opener;
    return opener;
}
} // namespace

QUrl deviceWebUrl(const QString& address)
{
    const QString host = address.trimmed();
    if (host.isEmpty())
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host, QUrl::StrictMode);
    // setHost refuses (and empties the URL) what is no host: paths, user parts, spaces.
    if (!url.isValid() || url.host().isEmpty())
        return QUrl();
    url.setPath(QStringLiteral("/"));
    return url;
}

#ifdef ORVANE_TEST_HOOKS
void setUrlOpener(UrlOpener opener)
{
    openerHook() = std::move(opener);
}
#endif

bool openUrl(const QUrl& url)
{
    if (openerHook())
        return openerHook()(url);
    return QDesktopServices::openUrl(url);
}

} // namespace resource
