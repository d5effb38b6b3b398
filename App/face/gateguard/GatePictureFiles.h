#pragma once
// Where the gate guard keeps pictures: record pictures under <store>/GateFaceAlarm and
// registered faces under <store>/GateFacelib, one folder per terminal address. Every part
// that comes from a terminal (address, person id, face id) is cleaned into one path
// component, and a path is only handed out when its real location lies under its folder.
#include <QString>

#include <cstddef>
#include <cstdint>

class GatePictureFiles
{
public:
    explicit GatePictureFiles(const QString& storeRoot);

    // The file for a record's picture (the time in milliseconds keeps its precision);
    // creates the folders. Empty when there is no store or the path would leave it.
    QString recordPicture(const QString& ip, int port, const char* personId, int64_t timeMs) const;
    // The file for a registered face picture, likewise.
    QString facePicture(const QString& ip, int port, const QString& faceId) const;
    // Whether path lies under the registered-face folder (for paths given by callers).
    bool isFacePicturePath(const QString& path) const;

    // Stores pushed bytes: a file that is already there is kept as it is (true); a name taken
    // by anything but a plain file, or a failed write, gives false.
    static bool storeNew(const QString& path, const void* data, std::size_t size);

private:
    QString pictureUnder(const char* kind, const QString& ip, int port, const QString& fileName) const;

    QString m_root;
};
