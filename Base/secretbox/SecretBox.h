#pragma once
// Reversible secrets (device, decoder and mail passwords): AES-256-GCM under a random key
// of this installation. The key is generated at first use into a file that only its owner
// may read, in the user's configuration folder ($XDG_CONFIG_HOME/orvane/), never beside
// the program and never inside a database or configuration archive.
//
// The stored form starts with a marker; a stored value without it is a clear value from
// an older file and is read as it is. A marked value that this installation's key cannot
// open reads as empty with an error, so ciphertext never reaches a device as a password.

#include <QByteArray>
#include <QMutex>
#include <QString>

class SecretBox
{
public:
    static constexpr char kMarker[] = "$orvsec1$";
    static constexpr char kKeyFileName[] = "secret.key";
    static constexpr int kKeyBytes = 32;

    // keyFolder: the folder that holds (or will hold) the key file.
    explicit SecretBox(const QString &keyFolder);

    // The box every store uses. Its folder is defaultKeyFolder() unless a test set another
    // one before first use.
    static SecretBox &shared();
#ifdef ORVANE_TEST_HOOKS
    static void setSharedKeyFolder(const QString &keyFolder);
#endif
    // $XDG_CONFIG_HOME/orvane, or ~/.config/orvane when the variable is unset or relative.
    static QString defaultKeyFolder();

    static bool isProtected(const QString &stored);

    // Protected form of a clear value. An empty value stays empty (nothing to hide).
    // False (stored untouched, error set) when no key can be loaded or created.
    bool protect(const QString &clear, QString *stored, QString *error = nullptr);

    // Clear value of a stored value: a protected value is opened with the key, an
    // unmarked one is returned as it is. A value that cannot be opened gives an empty
    // text, false and an error.
    bool reveal(const QString &stored, QString *clear, QString *error = nullptr);

    QString keyFolder() const;
    QString keyFilePath() const;

private:
    bool loadKey(QString *error);

    mutable QMutex m_mutex;
    QString m_folder;
    QByteArray m_key;
};
