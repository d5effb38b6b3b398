#pragma once

#include <QString>
#include <QUrl>

// The small page through which the operator's browser reaches a proxy's one-time address.
// Every local user can read a process's arguments, so the address with its ticket is never
// handed to the URL opener: it goes into a page that only the operator's user can read, a
// file of mode 0600 in the user's runtime folder ($XDG_RUNTIME_DIR when it is a folder of
// this user that no one else may enter, else the private folder "run" of mode 0700 beside
// the program's own files), and the opener gets that file's path. The page sends the browser
// on to the address at once. It is removed when the ticket is used or has expired, when a
// new page replaces it, and with the object.
class LaunchPage
{
public:
    LaunchPage() = default;
    ~LaunchPage();
    LaunchPage(const LaunchPage&) = delete;
    LaunchPage& operator=(const LaunchPage&) = delete;

    // The folder pages are written to, made when it is the program's own; empty with *error
    // set when neither is safe to use.
    static QString folder(QString* error);

    // Writes a new page that leads to `address` (an earlier one is removed first) and
    // returns its file URL, or an invalid URL with *error set.
    QUrl write(const QUrl& address, QString* error);
    void remove();
    // The page's path while it exists, else empty.
    QString path() const { return m_path; }

private:
    QString m_path;
};
