// Values the pages share for the whole run (login user and rights, PTZ speeds, the import
// flag, the last play time per playback window) and the facade's static utilities.
#include "CCommon.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopWidget>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QTextCodec>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace {

QString fromFixedUtf8(const char* field, size_t size)
{
    const void* end = std::memchr(field, '\0', size);
    const size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - field) : size;
    return QString::fromUtf8(field, static_cast<int>(length));
}

}  // namespace

bool CCommon::SetLoginUser(const QString& name, const QString& password, int rights)
{
    const QByteArray nameBytes = name.toUtf8();
    if (name.isEmpty() || nameBytes.size() > static_cast<int>(sizeof loginUserName) ||
        password.toUtf8().size() > 64) {
        return false;
    }
    // Only the name is kept: the lock screen checks a password against the user table's
    // stored hash, so no clear password stays in memory.
    std::memset(loginUserName, 0, sizeof loginUserName);
    std::memcpy(loginUserName, nameBytes.constData(), static_cast<size_t>(nameBytes.size()));
    userRights = rights;
    return true;
}

QString CCommon::GetCurrentUserName() const
{
    return fromFixedUtf8(loginUserName, sizeof loginUserName);
}

bool CCommon::GetLoginUser(QString& name) const
{
    name = GetCurrentUserName();
    return true;
}

int CCommon::GetUserRights() const
{
    return userRights;
}

void CCommon::UpdateCurrentUserRights(const QString& name, int rights)
{
    if (name == GetCurrentUserName()) {
        userRights = rights;
    }
}

int CCommon::GetPtzSpeed(int kind) const
{
    if (kind < 1 || kind > 4) {
        return 1;
    }
    return ptzSpeeds[kind - 1];
}

void CCommon::SetPtzSpeed(int kind, int speed)
{
    if (kind >= 1 && kind <= 4) {
        ptzSpeeds[kind - 1] = speed;
    }
}

void CCommon::SetConfigImporting(bool importing)
{
    configImporting = importing;
}

bool CCommon::IsConfigImporting() const
{
    return configImporting;
}

int64_t CCommon::GetNoticedPlayTime(intptr_t hWnd)
{
    QMutexLocker lock(&noticedPlayTimeLock);
    return noticedPlayTimes.value(hWnd, 0);
}

void CCommon::RemoveNoticedPlayTime(intptr_t hWnd)
{
    QMutexLocker lock(&noticedPlayTimeLock);
    noticedPlayTimes.remove(hWnd);
}

void CCommon::ClearNoticedPlayTimes()
{
    QMutexLocker lock(&noticedPlayTimeLock);
    noticedPlayTimes.clear();
}

int CCommon::GetVisitorAlarmDevice() const
{
    return visitorAlarmDevice;
}

ChannelKey CCommon::MakeChannelKey(int deviceId, int channel, int type)
{
    return deviceId * 10000 + channel * 10 + type;
}

void CCommon::SplitChannelKey(ChannelKey key, int& deviceId, int& channel, int& type)
{
    deviceId = key / 10000;
    const int rest = key - deviceId * 10000;
    channel = rest / 10;
    type = rest - channel * 10;
}

QString CCommon::FromGbk(const QByteArray& text)
{
    QTextCodec* codec = QTextCodec::codecForName("GBK");
    return codec ? codec->toUnicode(text) : QString::fromLocal8Bit(text);
}

void CCommon::ToGbk(const QString& text, char* buffer, int size)
{
    if (!buffer || size <= 0) {
        return;
    }
    QTextCodec* codec = QTextCodec::codecForName("GBK");
    const QByteArray bytes = codec ? codec->fromUnicode(text) : text.toLocal8Bit();
    // Cut on a character boundary: a GBK lead byte has its high bit set and is followed
    // by one trail byte, so walk whole characters.
    int length = 0;
    while (length < bytes.size()) {
        const int step = (static_cast<unsigned char>(bytes.at(length)) & 0x80) ? 2 : 1;
        if (length + step > size - 1) {
            break;
        }
        length += step;
    }
    std::memcpy(buffer, bytes.constData(), static_cast<size_t>(length));
    buffer[length] = '\0';
}

QString CCommon::ElideText(const QFont& font, const QString& text, int width)
{
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) >= width) {
        return metrics.elidedText(text, Qt::ElideRight, width);
    }
    return text;
}

void CCommon::CenterOnCursorScreen(QWidget* widget)
{
    if (!widget) {
        return;
    }
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (!screen) {
        return;
    }
    const QRect area = screen->geometry();
    const int dx = std::max(0, area.width() - widget->width());
    const int dy = std::max(0, area.height() - widget->height());
    widget->move(area.left() + dx / 2, area.top() + dy / 2);
}

void CCommon::NotifyEventUpdated(EventDBInfo* record, bool levelRaised)
{
    if (!record)
        return;
    bool exists = false;
    emit signalCheckEventCardExist(*record, exists);
    // Only an alarm that a card still shows is counted, so nothing else moves the counters.
    if (!exists)
        return;
    if (record->dealresult == 1001 || record->dealresult == 1002) {
        emit signalUpdateLevelStatistic(record->alarmlevel, -1);
    } else if (levelRaised) {
        emit signalUpdateLevelStatistic(record->alarmlevel - 1, -1);
        emit signalUpdateLevelStatistic(record->alarmlevel, 1);
    }
    emit signalEventChanged(*record);
}

void CCommon::UpdateLevelStatistic(const EventDBInfo& record)
{
    emit signalUpdateLevelStatistic(record.alarmlevel, 1);
}
