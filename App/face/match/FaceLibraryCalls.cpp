#include "FaceLibraryCalls.h"

#include "CCommon.h"
#include "buttons/MyPushButton.h"

#include <QFile>
#include <QHBoxLayout>
#include <QObject>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace facelibrary {

QHBoxLayout* buttonRow(QWidget* owner, MyPushButton** ok, MyPushButton** cancel)
{
    *ok = new MyPushButton(QObject::tr("OK"), owner);
    *cancel = new MyPushButton(QObject::tr("Cancel"), owner);
    (*ok)->setFixedSize(80, 23);
    (*cancel)->setFixedSize(80, 23);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(*ok);
    row->addSpacing(20);
    row->addWidget(*cancel);
    return row;
}

QVector<Kelmar_FACE_LIB> libraries(int deviceId, int* result)
{
    QVector<Kelmar_FACE_LIB> buffer(kMaxLibraries);
    std::memset(buffer.data(), 0, sizeof(Kelmar_FACE_LIB) * kMaxLibraries);
    int count = 0;
    const int r = CCommon::GetInstance()->GetFaceLibs(deviceId, buffer.data(), kMaxLibraries, &count, 3500);
    if (result)
        *result = r;
    buffer.resize(std::max(0, std::min(count, kMaxLibraries)));
    return buffer;
}

QVector<Kelmar_FACE_PERSON> persons(int deviceId, const QString& libraryId)
{
    Kelmar_FACE_PERSON_COND condition;
    std::memset(&condition, 0, sizeof condition);
    const QByteArray id = libraryId.toLocal8Bit().left(sizeof condition.szLibId - 1);
    std::memcpy(condition.szLibId, id.constData(), static_cast<size_t>(id.size()));
    // 37.8 MB for a full library: owned here, freed on every way out.
    std::unique_ptr<Kelmar_FACE_PERSON[]> buffer(new (std::nothrow) Kelmar_FACE_PERSON[kMaxPersons]);
    if (!buffer)
        return {};
    std::memset(buffer.get(), 0, sizeof(Kelmar_FACE_PERSON) * kMaxPersons);
    int count = 0;
    CCommon::GetInstance()->QueryFacePersons(deviceId, &condition, buffer.get(), kMaxPersons, &count);
    count = std::max(0, std::min(count, kMaxPersons));
    return QVector<Kelmar_FACE_PERSON>(buffer.get(), buffer.get() + count);
}

QByteArray uploadBytes(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        return file.readAll();
    char gbk[260] = {};
    CCommon::ToGbk(path, gbk, sizeof gbk);
    return QByteArray(gbk, static_cast<int>(strnlen(gbk, sizeof gbk)));
}

int addPicture(int deviceId, const char* personId, const QByteArray& bytes, Kelmar_FACE_PICTURE* out)
{
    std::memset(out, 0, sizeof *out);
    return CCommon::GetInstance()->AddFacePicture(deviceId, personId, bytes.constData(), bytes.size(), out, 5000);
}

} // namespace facelibrary
