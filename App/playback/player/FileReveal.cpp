/*
 * Asks the desktop to show a file, trying up to three routes in order. An installed hook takes the
 * path and ends the call; otherwise a session bus request goes to the file manager; without a bus,
 * or when the request fails, the containing folder is opened.
 */
#include "FileReveal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace filereveal {
namespace {
Hook& hook()
{
    // Created on first use and returned by reference, so setHook and revealInFileManager work on
    // the same object. It starts empty, which tests as false.
    static Hook h;
    return h;
}
} // namespace

#ifdef ORVANE_TEST_HOOKS
void setHook(Hook h) { hook() = std::move(h); }
#endif

void revealInFileManager(const QString& path)
{
    if (hook()) {
        hook()(path);
        return;
    }
    const QFileInfo info(path);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString()} << QString();
        // Asked without waiting: the GUI thread never blocks on the bus. Without a file
        // manager on the bus the folder is opened instead.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000));
        // Worked out now and captured by value, because the handler runs after this function has
        // returned. No answer within 2000 ms counts as an error as well.
        const QUrl folder = QUrl::fromLocalFile(info.absolutePath());
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [folder](QDBusPendingCallWatcher* w) {
            if (w->isError())
                QDesktopServices::openUrl(folder);
            w->deleteLater();
        });
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
}
} // namespace filereveal
