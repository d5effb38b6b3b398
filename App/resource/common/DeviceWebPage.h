#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// The web configuration page of a device: "http://<address>/" opened with the desktop's
// default handler. The address comes from the device database, so it is set as a host
// (never pasted into the URL text); one that is not a valid host gives no URL.
namespace resource {

// The page's URL, or an invalid URL when the address is not a valid host name or address.
QUrl deviceWebUrl(const QString& address);

// How the URL is opened: QDesktopServices::openUrl unless a test watches it.
using UrlOpener = std::function<bool(const QUrl&)>;
#ifdef ORVANE_TEST_HOOKS
void setUrlOpener(UrlOpener opener);
#endif
bool openUrl(const QUrl& url);

} // namespace resource
