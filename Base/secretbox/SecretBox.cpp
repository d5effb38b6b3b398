#include "SecretBox.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why a secret could not be sealed or opened; never the secret itself.
void logLine(const QString &text)
{
    qDebug().noquote() << text;
}

constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

QMutex g_sharedMutex;
std::unique_ptr<SecretBox> g_shared;
QString g_sharedFolder;

QString errnoText(const char *what)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// Reads exactly the key from an open file; false for a file of another size or kind.
bool readKey(int fd, QByteArray *key, QString *error)
{
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        *error = errnoText("secret key: stat");
        return false;
    }
    if (!S_ISREG(st.st_mode) || st.st_size != SecretBox::kKeyBytes) {
        *error = QStringLiteral("secret key file is damaged (wrong size or kind)");
        return false;
    }
    if ((st.st_mode & 077) != 0)
        logLine(QStringLiteral("secret key file is readable by others than its owner"));
    QByteArray buffer(SecretBox::kKeyBytes, '\0');
    int got = 0;
    while (got < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + got, static_cast<size_t>(buffer.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = errnoText("secret key: read");
            return false;
        }
        got += static_cast<int>(n);
    }
    *key = buffer;
    return true;
}

bool readKeyFile(const QByteArray &path, QByteArray *key, QString *error)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *error = errnoText("secret key: open");
        return false;
    }
    const bool ok = readKey(fd, key, error);
    ::close(fd);
    return ok;
}

bool writeAll(int fd, const QByteArray &data)
{
    int done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, static_cast<size_t>(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<int>(n);
    }
    return true;
}

// Creates the key file atomically: a private temporary file is written and linked to the
// final name, so a concurrent first use by another process either wins or reads ours.
bool createKeyFile(const QString &folder, const QByteArray &path, QByteArray *key, QString *error)
{
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("secret key: cannot create the folder %1").arg(folder);
        return false;
    }
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    QByteArray fresh(SecretBox::kKeyBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(fresh.data()), fresh.size()) != 1) {
        *error = QStringLiteral("secret key: no random source");
        return false;
    }
    QByteArray tmpl = path + ".XXXXXX";
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC); // created with mode 0600
    if (fd < 0) {
        *error = errnoText("secret key: create");
        return false;
    }
    ::fchmod(fd, 0600);
    const bool written = writeAll(fd, fresh) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        ::unlink(tmpl.constData());
        *error = errnoText("secret key: write");
        return false;
    }
    const int linked = ::link(tmpl.constData(), path.constData());
    const int linkErrno = errno;
    ::unlink(tmpl.constData());
    if (linked != 0) {
        if (linkErrno == EEXIST)
            return readKeyFile(path, key, error);
        errno = linkErrno;
        *error = errnoText("secret key: link");
        return false;
    }
    *key = fresh;
    return true;
}

struct CipherCtx {
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    ~CipherCtx() { EVP_CIPHER_CTX_free(ctx); }
};

const unsigned char *u8(const char *p) { return reinterpret_cast<const unsigned char *>(p); }
unsigned char *u8(char *p) { return reinterpret_cast<unsigned char *>(p); }

} // namespace


SecretBox::SecretBox(const QString &keyFolder) : m_folder(keyFolder)
{
}

QString SecretBox::defaultKeyFolder()
{
    QString base = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/orvane");
}

SecretBox &SecretBox::shared()
{
    QMutexLocker lock(&g_sharedMutex);
    if (!g_shared)
        g_shared = std::make_unique<SecretBox>(g_sharedFolder.isEmpty() ? defaultKeyFolder() : g_sharedFolder);
    return *g_shared;
}

#ifdef ORVANE_TEST_HOOKS
void SecretBox::setSharedKeyFolder(const QString &keyFolder)
{
    QMutexLocker lock(&g_sharedMutex);
    g_sharedFolder = keyFolder;
    g_shared.reset();
}
#endif

QString SecretBox::keyFolder() const
{
    return m_folder;
}

QString SecretBox::keyFilePath() const
{
    return m_folder + QLatin1Char('/') + QString::fromLatin1(kKeyFileName);
}

bool SecretBox::isProtected(const QString &stored)
{
    return stored.startsWith(QLatin1String(kMarker));
}

bool SecretBox::loadKey(QString *error)
{
    if (m_key.size() == kKeyBytes)
        return true;
    const QByteArray path = QFile::encodeName(keyFilePath());
    QString why;
    if (QFileInfo::exists(keyFilePath()) || QFileInfo(keyFilePath()).isSymLink()) {
        if (readKeyFile(path, &m_key, &why))
            return true;
    } else if (createKeyFile(m_folder, path, &m_key, &why)) {
        return true;
    }
    m_key.clear();
    if (error)
        *error = why;
    return false;
}

bool SecretBox::protect(const QString &clear, QString *stored, QString *error)
{
    if (clear.isEmpty()) {
        *stored = QString();
        return true;
    }
    QMutexLocker lock(&m_mutex);
    QString why;
    if (!loadKey(&why)) {
        if (error)
            *error = why;
        logLine(QStringLiteral("secret not protected: ") + why);
        return false;
    }
    const QByteArray plain = clear.toUtf8();
    QByteArray nonce(kNonceBytes, '\0');
    if (RAND_bytes(u8(nonce.data()), nonce.size()) != 1) {
        if (error)
            *error = QStringLiteral("no random source");
        return false;
    }
    CipherCtx c;
    QByteArray cipher(plain.size() + 16, '\0');
    QByteArray tag(kTagBytes, '\0');
    int len = 0, total = 0;
    const QByteArray aad(kMarker);
    bool ok = c.ctx
        && EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1
        && EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, u8(m_key.constData()), u8(nonce.constData())) == 1
        && EVP_EncryptUpdate(c.ctx, nullptr, &len, u8(aad.constData()), aad.size()) == 1
        && EVP_EncryptUpdate(c.ctx, u8(cipher.data()), &len, u8(plain.constData()), plain.size()) == 1;
    total = len;
    ok = ok && EVP_EncryptFinal_ex(c.ctx, u8(cipher.data()) + total, &len) == 1;
    total += len;
    ok = ok && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) == 1;
    if (!ok) {
        if (error)
            *error = QStringLiteral("encryption failed");
        return false;
    }
    cipher.truncate(total);
    *stored = QLatin1String(kMarker) + QString::fromLatin1((nonce + cipher + tag).toBase64());
    return true;
}

bool SecretBox::reveal(const QString &stored, QString *clear, QString *error)
{
    if (!isProtected(stored)) {
        *clear = stored;
        return true;
    }
    clear->clear();
    const QByteArray blob =
        QByteArray::fromBase64(stored.mid(int(sizeof(kMarker)) - 1).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        logLine(QStringLiteral("stored secret unreadable: ") + why);
        return false;
    };
    if (blob.size() < kNonceBytes + kTagBytes)
        return fail(QStringLiteral("stored secret is damaged"));
    QMutexLocker lock(&m_mutex);
    QString why;
    if (!loadKey(&why))
        return fail(why);
    const QByteArray nonce = blob.left(kNonceBytes);
    const QByteArray tag = blob.right(kTagBytes);
    const QByteArray cipher = blob.mid(kNonceBytes, blob.size() - kNonceBytes - kTagBytes);
    QByteArray plain(cipher.size() + 16, '\0');
    const QByteArray aad(kMarker);
    CipherCtx c;
    int len = 0, total = 0;
    bool ok = c.ctx
        && EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1
        && EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, u8(m_key.constData()), u8(nonce.constData())) == 1
        && EVP_DecryptUpdate(c.ctx, nullptr, &len, u8(aad.constData()), aad.size()) == 1
        && EVP_DecryptUpdate(c.ctx, u8(plain.data()), &len, u8(cipher.constData()), cipher.size()) == 1;
    total = len;
    QByteArray tagCopy = tag;
    ok = ok && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, kTagBytes, tagCopy.data()) == 1
        && EVP_DecryptFinal_ex(c.ctx, u8(plain.data()) + total, &len) == 1;
    if (!ok)
        return fail(QStringLiteral("this installation's key cannot open the stored secret"));
    total += len;
    plain.truncate(total);
    *clear = QString::fromUtf8(plain);
    return true;
}
