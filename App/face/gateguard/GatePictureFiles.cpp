#include "GatePictureFiles.h"

#include "AlarmPathGuard.h"

#include <string>
#include <sys/stat.h>

namespace {
const char kRecordFolder[] = "GateFaceAlarm";
const char kFaceFolder[] = "GateFacelib";

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}
}  // namespace

GatePictureFiles::GatePictureFiles(const QString& storeRoot)
    : m_root(storeRoot)
{
}

QString GatePictureFiles::pictureUnder(const char* kind, const QString& ip, int port, const QString& fileName) const
{
    if (m_root.isEmpty())
        return QString();
    const std::string kindName = kind;
    const std::string kindRoot = alarmpath::MakeFolderUnder(utf8(m_root), &kindName, 1);
    if (kindRoot.empty())
        return QString();
    const std::string terminal = utf8(ip) + "_" + std::to_string(port);
    const std::string folder = alarmpath::MakeFolderUnder(kindRoot, &terminal, 1);
    if (folder.empty())
        return QString();
    const std::string path = folder + "/" + utf8(fileName);
    if (!alarmpath::LiesUnder(kindRoot, path))
        return QString();
    return QString::fromStdString(path);
}

QString GatePictureFiles::recordPicture(const QString& ip, int port, const char* personId, int64_t timeMs) const
{
    const std::string person = alarmpath::CleanComponent(personId ? personId : "");
    const QString name = QString::fromStdString(person) + QLatin1Char('_') +
                         QString::number(static_cast<quint64>(timeMs)) + QStringLiteral(".jpg");
    return pictureUnder(kRecordFolder, ip, port, name);
}

QString GatePictureFiles::facePicture(const QString& ip, int port, const QString& faceId) const
{
    const std::string face = alarmpath::CleanComponent(utf8(faceId));
    return pictureUnder(kFaceFolder, ip, port, QString::fromStdString(face) + QStringLiteral(".jpg"));
}

bool GatePictureFiles::isFacePicturePath(const QString& path) const
{
    if (m_root.isEmpty() || path.isEmpty())
        return false;
    return alarmpath::LiesUnder(utf8(m_root) + "/" + kFaceFolder, utf8(path));
}

bool GatePictureFiles::storeNew(const QString& path, const void* data, std::size_t size)
{
    const std::string p = utf8(path);
    struct stat st {};
    if (::lstat(p.c_str(), &st) == 0)
        return S_ISREG(st.st_mode);
    return alarmpath::WriteNewFile(p, data, size);
}
