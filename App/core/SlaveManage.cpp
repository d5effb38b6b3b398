#include "SlaveManage.h"

#include "RecordText.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "CoreServices.h"
#include "DeviceNotice.h"

#include <QDebug>
#include <QTimer>

#include <cstring>

namespace {

SlaveManage* instancePtr = nullptr;

constexpr int kDecoderClass = 2;
// Login errors the timer does not retry: a wrong password and a locked account only get
// worse by asking again.
constexpr int kWrongPassword = -9998;
constexpr int kLocked = -9996;

template <size_t N>
QString textOf(const char (&field)[N])
{
    return QString::fromUtf8(field, static_cast<int>(strnlen(field, N)));
}

template <typename Record>
int nextId(const QList<Record>& list)
{
    int max = 10000;
    for (const Record& r : list)
        max = qMax(max, r.id);
    return max + 1;
}

}  // namespace

SlaveManage* SlaveManage::getInstance()
{
    if (!instancePtr)
        instancePtr = new SlaveManage();
    return instancePtr;
}

void SlaveManage::destroyInstance()
{
    delete instancePtr;
    instancePtr = nullptr;
}

SlaveManage::SlaveManage()
{
    m_db.open();
    CCommon::GetInstance()->ConnectNoticeReceiver(this, &SlaveManage::onDeviceNotice);
    m_loginTimer = new QTimer(this);
    connect(m_loginTimer, &QTimer::timeout, this, &SlaveManage::onLoginTimer);
    m_db.loadAll(m_slaves, m_channels, m_users);
    // A removed device leaves every sub-station's channel list.
    coreServices().dropSubStationLinks = [](int deviceId, int videoChannels) {
        if (instancePtr)
            instancePtr->removeDeviceLinks(deviceId, videoChannels);
    };
}

SlaveManage::~SlaveManage()
{
    coreServices().dropSubStationLinks = nullptr;
    m_db.close();
}

bool SlaveManage::getSlave(int id, SlaveRecord& out) const
{
    for (const SlaveRecord& s : m_slaves) {
        if (s.id == id) {
            out = s;
            return true;
        }
    }
    return false;
}

int SlaveManage::getMaxSlaveId() const
{
    return nextId(m_slaves) - 1;
}

void SlaveManage::resetCurrentSlave()
{
    m_currentChannels.clear();
    m_currentUsers.clear();
    m_current = SlaveRecord();
}

void SlaveManage::selectSlave(int id)
{
    resetCurrentSlave();
    getSlave(id, m_current);
    for (const SlaveChannelRecord& c : m_channels) {
        if (c.pid == id)
            m_currentChannels.append(c);
    }
    for (const SlaveUserRecord& u : m_users) {
        if (u.pid == id)
            m_currentUsers.append(u);
    }
}

void SlaveManage::setLinkChannels(const QList<ChannelKey>& channelKeys)
{
    m_currentChannels.clear();
    for (int key : channelKeys)
        m_currentChannels.append({-1, -1, key});
}

void SlaveManage::getSlaveUser(SlaveUserRecord& out, int userId) const
{
    for (const SlaveUserRecord& u : m_currentUsers) {
        if (u.id == userId) {
            out = u;
            return;
        }
    }
}

int SlaveManage::getMaxUserId() const
{
    return nextId(m_currentUsers) - 1;
}

void SlaveManage::modifySlaveUser(const SlaveUserRecord& user)
{
    for (SlaveUserRecord& u : m_currentUsers) {
        if (u.id == user.id) {
            u = user;
            return;
        }
    }
}

void SlaveManage::removeSlaveUser(int userId)
{
    for (int i = 0; i < m_currentUsers.size(); ++i) {
        if (m_currentUsers[i].id == userId) {
            m_currentUsers.removeAt(i);
            return;
        }
    }
}

QByteArray SlaveManage::channelTable(const QList<SlaveChannelRecord>& channels)
{
    // Each entry is built apart and appended: written through QByteArray::data(), GCC 12's
    // object-size tracking takes the offsets for ones into the array's 24-byte header and
    // warns of overflows that cannot happen.
    QByteArray table;
    table.reserve(kTableEntries * kEntryBytes);
    CDevManager* registry = CDevManager::GetInstance();
    const int count = qMin(channels.size(), kTableEntries);
    for (int i = 0; i < count; ++i) {
        DecodeSourceEntry entry{};
        int deviceId = 0, channel = 0, type = 0;
        CCommon::SplitChannelKey(channels[i].channelId, deviceId, channel, type);
        DeviceRecord device;
        if (registry->GetDeviceInfo(deviceId, device)) {
            RecordText::put(entry.address, sizeof entry.address, device.ip);
            entry.port = device.port;
            RecordText::put(entry.user, sizeof entry.user, device.user);
            RecordText::put(entry.password, sizeof entry.password, device.passwd);
        }
        entry.channelIndex = channel - 1;
        entry.fixedFirst = 1;
        entry.fixedSecond = 0;
        entry.fixedThird = 1;
        table.append(reinterpret_cast<const char*>(&entry), kEntryBytes);
    }
    table.append((kTableEntries - count) * kEntryBytes, '\0');
    return table;
}

// Stores the current sub-station with its link channels and users under new row ids (in
// place of its old rows when modifying), then lets memory follow the file. newUsers gets
// the users as stored, for the account calls.
bool SlaveManage::insertCurrentSlave(bool modify, QList<SlaveUserRecord>& newUsers)
{
    const int id = m_current.id;
    // New ids for the stored rows, counted on from the whole lists (the modified
    // sub-station's own old rows go with it).
    QList<SlaveChannelRecord> otherChannels;
    QList<SlaveUserRecord> otherUsers;
    for (const SlaveChannelRecord& c : m_channels) {
        if (!modify || c.pid != id)
            otherChannels.append(c);
    }
    for (const SlaveUserRecord& u : m_users) {
        if (!modify || u.pid != id)
            otherUsers.append(u);
    }
    QList<SlaveChannelRecord> newChannels;
    int nextChannel = nextId(m_channels);
    for (SlaveChannelRecord c : m_currentChannels) {
        c.id = nextChannel++;
        c.pid = id;
        newChannels.append(c);
    }
    newUsers.clear();
    int nextUser = nextId(m_users);
    for (SlaveUserRecord u : m_currentUsers) {
        u.id = nextUser++;
        u.pid = id;
        newUsers.append(u);
    }
    SlaveRecord stored = m_current;
    stored.loginState = -1;
    if (!m_db.storeSlave(stored, newChannels, newUsers, modify)) {
        qWarning() << "The sub-station" << id << "could not be saved; nothing was changed.";
        return false;
    }
    // Memory follows the file.
    for (int i = m_slaves.size() - 1; modify && i >= 0; --i) {
        if (m_slaves[i].id == id)
            m_slaves.removeAt(i);
    }
    m_slaves.append(stored);
    m_channels = otherChannels + newChannels;
    m_users = otherUsers + newUsers;
    return true;
}

bool SlaveManage::saveSlave()
{
    const bool add = m_editMode == 1;
    const bool modify = m_editMode == 2;
    const int id = m_current.id;
    if (add || modify) {
        QList<SlaveUserRecord> newUsers;
        if (!insertCurrentSlave(modify, newUsers))
            return false;

        // Only this sub-station's own accounts go to it.
        CCommon* common = CCommon::GetInstance();
        if (modify) {
            for (const SlaveUserRecord& u : newUsers)
                common->DecodeDeviceAccount1(id, textOf(u.name), textOf(u.pass));
        }
        for (const SlaveUserRecord& u : newUsers)
            common->DecodeDeviceAccount0(id, textOf(u.name), textOf(u.pass));
    }
    QByteArray table = channelTable(m_currentChannels);
    CCommon::GetInstance()->DecodeDeviceSet(id, table.constData());
    table.fill('\0');  // the channel passwords do not linger in freed memory
    resetCurrentSlave();
    return true;
}

bool SlaveManage::deleteSlave(int id)
{
    if (!m_db.deleteSlave(id)) {
        qWarning() << "The sub-station" << id << "could not be deleted.";
        return false;
    }
    bool known = false;
    for (int i = 0; i < m_slaves.size(); ++i) {
        if (m_slaves[i].id == id) {
            m_slaves.removeAt(i);
            known = true;
            break;
        }
    }
    for (int i = m_channels.size() - 1; i >= 0; --i) {
        if (m_channels[i].pid == id)
            m_channels.removeAt(i);
    }
    for (int i = m_users.size() - 1; i >= 0; --i) {
        if (m_users[i].pid == id)
            m_users.removeAt(i);
    }
    // A deleted sub-station does not stay logged in behind the operator's back.
    if (known)
        CCommon::GetInstance()->LogoutDevice(id, kDecoderClass);
    return true;
}

bool SlaveManage::removeDeviceLinks(int deviceId, int count)
{
    QList<int> keys;
    for (int channel = 1; channel <= count; ++channel)
        keys.append(CCommon::MakeChannelKey(deviceId, channel, 1));
    if (!m_db.deleteLinkChannels(keys))
        return false;
    for (int i = m_channels.size() - 1; i >= 0; --i) {
        if (keys.contains(m_channels[i].channelId))
            m_channels.removeAt(i);
    }
    return true;
}

void SlaveManage::startLoginTimer()
{
    if (!m_loginTimer->isActive())
        m_loginTimer->start(kLoginIntervalMs);
}

bool SlaveManage::shouldAskLogin(const SlaveRecord& slave) const
{
    return slave.loginState != 1 && slave.loginState != kWrongPassword && slave.loginState != kLocked;
}

void SlaveManage::onLoginTimer()
{
    if (m_slaves.isEmpty())
        return;
    if (m_loginCursor >= m_slaves.size())
        m_loginCursor = 0;
    const SlaveRecord& slave = m_slaves[m_loginCursor];
    if (shouldAskLogin(slave)) {
        DeviceRecord record;
        record.deviceId = slave.id;
        record.ip = textOf(slave.ip);
        record.port = slave.port;
        record.user = textOf(slave.userName);
        record.passwd = textOf(slave.passWd);
        record.manufactory = 1;
        record.addingMode = 1;
        record.devclass = kDecoderClass;
        CCommon::GetInstance()->LoginDevice(record, true);
    }
    if (++m_loginCursor >= m_slaves.size())
        m_loginCursor = 0;
}

void SlaveManage::setLoginState(int id, int state)
{
    for (SlaveRecord& s : m_slaves) {
        if (s.id == id) {
            s.loginState = state;
            emit signalSlaveInfo(id, state);
        }
    }
}

void SlaveManage::onDeviceNotice(void* p)
{
    auto* notice = static_cast<DEVICENOTICE*>(p);
    if (!notice)
        return;
    notice->AddRef();
    bool isNumber = false;
    const int id = notice->strDevId.toInt(&isNumber, 10);
    if (isNumber && id > 10000) {
        if (notice->nMsgId == LOT_DataCenter_LoginDevice) {
            setLoginState(id, notice->nResult);
        } else if (notice->nMsgId == LOT_Alarm_DeviceAlarm && notice->nSubId == 22 && notice->nResult == 1) {
            // Offline: state 0, which the login timer asks again at the sub-station's turn.
            setLoginState(id, 0);
        }
    }
    notice->Release();
}
