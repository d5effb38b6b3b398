#include "FacePictures.h"

#include "CFaceManager.h"
#include "FaceRecordText.h"
#include "GlobalDataCenter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace facepictures {

namespace {

// The canonical path when it lies strictly inside the folder.
QString inside(const QString& folder, const QString& path)
{
    if (folder.isEmpty() || path.isEmpty())
        return QString();
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QFileInfo info(path);
    const QString real = info.canonicalFilePath();
    if (root.isEmpty() || real.isEmpty() || !info.isFile())
        return QString();
    return real.startsWith(root + QLatin1Char('/')) ? real : QString();
}

QString storeRoot()
{
    QString root;
    GlobalDataCenter::getStorePath(root);
    return root;
}

CFaceManager::LibraryPicture libraryRecord(const Kelmar_FACE_PICTURE& p)
{
    CFaceManager::LibraryPicture record;
    record.personText = QByteArray(p.szPicName, static_cast<int>(strnlen(p.szPicName, sizeof p.szPicName)));
    record.year = p.nYear;
    record.month = p.nMonth;
    record.day = p.nDay;
    record.hour = p.nHour;
    record.minute = p.nMinute;
    record.second = p.nSecond;
    record.deviceRecord = &p;
    return record;
}

} // namespace

QString underStore(const QString& path)
{
    return inside(storeRoot(), path);
}

bool libraryPicture(int deviceId, const Kelmar_FACE_PICTURE& picture, QString& path, bool noDownload)
{
    path.clear();
    if (picture.szPicName[0] == '\0')
        return false;
    if (!CFaceManager::getInstance()->GetFaceLibPicture(deviceId, libraryRecord(picture), path, noDownload)) {
        path.clear();
        return false;
    }
    return true;
}

bool capturePicture(int deviceId, const Kelmar_FACE_RESULT& record, QString& path)
{
    CFaceManager::AlarmPicture picture;
    picture.pictureName = facetext::utf8(record.szRecordId);
    picture.channel = record.nChannel;
    picture.pictureRef = QByteArray(record.szCapturePicRef,
                                    static_cast<int>(strnlen(record.szCapturePicRef, sizeof record.szCapturePicRef)));
    return CFaceManager::getInstance()->GetAlarmPicture(deviceId, picture, path);
}

bool removeLibraryCopy(int deviceId, const Kelmar_FACE_PICTURE& picture)
{
    QString path;
    if (!libraryPicture(deviceId, picture, path, true))
        return false;
    const QString folder = QDir::cleanPath(storeRoot() + QStringLiteral("/Facelib/") + QString::number(deviceId));
    const QFileInfo info(path);
    if (info.isSymLink())
        return false;
    const QString real = inside(folder, path);
    return !real.isEmpty() && QFile::remove(real);
}

} // namespace facepictures
