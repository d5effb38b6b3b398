#include "ConfigArchiveFormat.h"
#include "TableNames.h"

#include <QDataStream>
#include <QIODevice>

namespace ConfigArchive {

const QList<KnownFile>& knownFiles()
{
    static const QList<KnownFile> files = {
        {"db_device.db", Devices, true, {QString::fromLatin1(TableNames::DeviceTable)}},
        {"db_subscribe.db", AlarmSub, true, {QString::fromLatin1(TableNames::AlarmSubscribe)}},
        {"db_emap.db", Emap, true, {QString::fromLatin1(TableNames::table_emap)}},
        {"db_eventplan.db", EventPlan, false, {}},
        {"db_tvwall.db", TvWall, false, {}},
        {"db_viewplan.db", ViewPlan, true, {QString::fromLatin1(TableNames::PlanViewTable)}},
        {"db_alarm.db", AlarmEvent, true, {QString::fromLatin1(TableNames::table_alarm)}},
        {"db_log.db", User, true, {QString::fromLatin1(TableNames::table_user), QString::fromLatin1(TableNames::table_role)}},
        {"config.ini", System, true, {}},
        {"basedata.db", System, true, {QString::fromLatin1(TableNames::emailconfig)}},
    };
    return files;
}

const KnownFile* findKnown(const QString& name)
{
    for (const KnownFile& f : knownFiles()) {
        if (name == QLatin1String(f.name))
            return &f;
    }
    return nullptr;
}

QList<KnownFile> filesOfPart(int part)
{
    QList<KnownFile> out;
    for (const KnownFile& f : knownFiles()) {
        if (f.part == part)
            out.append(f);
    }
    return out;
}

QByteArray marker(int flags)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out.setByteOrder(QDataStream::BigEndian);
    out << quint32(kMagic) << qint32(flags);
    return bytes;
}

MarkerState readMarker(const QByteArray& bytes, int* flags)
{
    if (bytes.size() != 8)
        return MarkerState::Invalid;
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::BigEndian);
    quint32 magic = 0;
    qint32 value = 0;
    in >> magic >> value;
    if (magic == kOldMagic)
        return MarkerState::OldVersion;
    if (magic != kMagic || (value & ~kAllParts) != 0)
        return MarkerState::Invalid;
    if (flags)
        *flags = value;
    return MarkerState::Valid;
}

bool isCleanName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.toUtf8().size() > 255)
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f
            || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

bool isMapFileName(const QString& name)
{
    return isCleanName(name) && !findKnown(name) && name != QLatin1String(kMarkerName);
}

const QList<int>& importOrder()
{
    static const QList<int> order = {Devices, AlarmSub, Emap, AlarmEvent, User, ViewPlan, System};
    return order;
}

int applyCheckRules(int c, int clicked, bool checked)
{
    // Every data part but the users and the system files needs the devices and their
    // groups; the alarm records also need the subscriptions.
    if (clicked == Devices && !checked)
        c = 0;
    if (checked && clicked != Devices && clicked != User && clicked != System)
        c |= Devices | Groups;
    if (clicked == Groups && !checked)
        c &= Devices;
    if (checked && (clicked == AlarmSub || clicked == Emap))
        c |= Groups;
    if (checked && clicked == AlarmEvent)
        c |= Groups | AlarmSub;
    return c;
}

} // namespace ConfigArchive
