#include "NvdDataManager.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "DecoderFamilies.h"
#include "DeviceNotice.h"

#include <cstring>

namespace {

NvdDataManager* instancePtr = nullptr;

bool decoderRecord(int deviceId, DeviceRecord& device)
{
    return CDevManager::GetInstance()->GetDeviceInfo(deviceId, device) &&
           DecoderFamilies::isDecoderModel(device.devstyle);
}

intptr_t zeroedBuffer(size_t bytes)
{
    void* block = allocNexcoreBlock(bytes);
    if (block)
        std::memset(block, 0, bytes);
    return reinterpret_cast<intptr_t>(block);
}

}  // namespace

NvdDataManager* NvdDataManager::getInstance()
{
    if (!instancePtr)
        instancePtr = new NvdDataManager();
    return instancePtr;
}

void NvdDataManager::destroyInstance()
{
    delete instancePtr;
    instancePtr = nullptr;
}

NvdDataManager::NvdDataManager()
{
    clearDevice(0);
    connect(CDevManager::GetInstance(), &CDevManager::signalDeviceChange, this, &NvdDataManager::onSlotDeviceChanged);
    CCommon::GetInstance()->ConnectNoticeReceiver(this, &NvdDataManager::onSlotReceiveNoticeFunc);
}

void NvdDataManager::getNodes(QList<Item>& out, int deviceId)
{
    QMutexLocker lock(&m_virtualLock);
    for (const Item& item : m_virtualScreens) {
        if (deviceId <= 0 || item.deviceId == deviceId)
            out.append(item);
    }
}

const NvdDataManager::Item* NvdDataManager::getNode(const QString& deviceId)
{
    const int id = deviceId.toInt();
    QMutexLocker lock(&m_virtualLock);
    for (const Item& item : m_virtualScreens) {
        if (item.deviceId == id)
            return &item;
    }
    return nullptr;
}

void NvdDataManager::getNodeInfo(QList<Item>& out, int deviceId)
{
    QMutexLocker lock(&m_nodeLock);
    for (const Item& item : m_nodes) {
        if (deviceId <= 0 || item.deviceId == deviceId)
            out.append(item);
    }
}

void NvdDataManager::getMonitorInfo(QList<Item>& out, int deviceId)
{
    QMutexLocker lock(&m_monitorLock);
    for (const Item& item : m_monitors) {
        if (deviceId <= 0 || item.deviceId == deviceId)
            out.append(item);
    }
}

void NvdDataManager::getFoundDecoders(QList<QByteArray>& out)
{
    QMutexLocker lock(&m_foundLock);
    out = m_found;
}

void NvdDataManager::query(int deviceId)
{
    using namespace DecoderFamilies;
    CCommon* common = CCommon::GetInstance();
    const QString id = QString::number(deviceId);
    if (intptr_t node = zeroedBuffer(kNodeInfoBytes))
        common->QueryNVDecoder(node, id, kRequesterTag, 0);
    if (intptr_t monitor = zeroedBuffer(kMonitorInfoBytes))
        common->QueryNVDecoderNodeState(monitor, id, kRequesterTag, 0);
    if (intptr_t screens = zeroedBuffer(kVirtualScreenBytes))
        common->QueryNVDecoderNodeWindows(0, screens, id, kRequesterTag, 0);
}

void NvdDataManager::refreshNodes(int deviceId)
{
    clearDevice(deviceId);
    if (deviceId >= 1) {
        query(deviceId);
        return;
    }
    QMap<int, DeviceRecord> devices;
    CDevManager::GetInstance()->GetDeviceMap(devices);
    for (const DeviceRecord& device : devices) {  // in id order
        if (device.devclass == 2)
            query(device.deviceId);
    }
}

void NvdDataManager::dropDevice(QList<Item>& list, QMutex& lock, int deviceId)
{
    QMutexLocker locker(&lock);
    if (deviceId <= 0) {
        list.clear();
        return;
    }
    for (int i = list.size() - 1; i >= 0; --i) {
        if (list[i].deviceId == deviceId)
            list.removeAt(i);
    }
}

void NvdDataManager::clearDevice(int deviceId)
{
    dropDevice(m_nodes, m_nodeLock, deviceId);
    dropDevice(m_monitors, m_monitorLock, deviceId);
    dropDevice(m_virtualScreens, m_virtualLock, deviceId);
    QMutexLocker lock(&m_foundLock);
    m_found.clear();
}

void NvdDataManager::onSlotDeviceChanged(int id, int)
{
    DeviceRecord device;
    if (!decoderRecord(id, device))
        return;
    if (device.loginState != 1)
        clearDevice(id);
    else
        refreshNodes(id);
}

void NvdDataManager::replaceItem(QList<Item>& list, QMutex& lock, int deviceId, const void* data, int bytes)
{
    dropDevice(list, lock, deviceId);
    Item item;
    item.deviceId = deviceId;
    item.block = QByteArray(static_cast<const char*>(data), bytes);
    QMutexLocker locker(&lock);
    list.append(item);
}

void NvdDataManager::onSlotReceiveNoticeFunc(void* p)
{
    using namespace DecoderFamilies;
    auto* n = static_cast<DEVICENOTICE*>(p);
    if (!n)
        return;
    n->AddRef();
    const int id = n->strDevId.toInt();
    switch (n->nMsgId) {
    case LOT_DataCenter_LoginDevice:
    case LOT_Decode_SetVirtualMatrix:
    case LOT_Decode_ModifyNVDecoder: {
        DeviceRecord device;
        if (n->nResult == 1 && CDevManager::GetInstance()->GetDeviceInfo(id, device)) {
            if (DecoderFamilies::isDecoderModel(device.devstyle))
                refreshNodes(id);
            else
                clearDevice(id);
        }
        break;
    }
    case LOT_Decode_QueryNVDecoder:
    case LOT_Decode_QueryNodeState:
    case LOT_Decode_QueryNodeWindows:
        if (n->nParam1 == kRequesterTag && n->pData) {
            // A login queries twice (its reply and its state change), so an answer can come
            // after the decoder went offline: its blocks would stand for a decoder that is gone.
            DeviceRecord device;
            if (!decoderRecord(id, device) || device.loginState != 1) {
                freeNexcoreBlock(n->pData);
                n->pData = nullptr;
                break;
            }
            if (n->nMsgId == LOT_Decode_QueryNVDecoder) {
                replaceItem(m_nodes, m_nodeLock, id, n->pData, static_cast<int>(kNodeInfoBytes));
            } else if (n->nMsgId == LOT_Decode_QueryNodeState) {
                replaceItem(m_monitors, m_monitorLock, id, n->pData, static_cast<int>(kMonitorInfoBytes));
            } else {
                replaceItem(m_virtualScreens, m_virtualLock, id, n->pData, static_cast<int>(kVirtualScreenBytes));
            }
            freeNexcoreBlock(n->pData);
            n->pData = nullptr;
            if (n->nMsgId == LOT_Decode_QueryNVDecoder)
                emit signalRefreshNodeInfo();
            else if (n->nMsgId == LOT_Decode_QueryNodeState)
                emit signalRefreshMonitorInfo();
            else
                emit signalRefreshVirtualInfo();
        }
        break;
    case LOT_DataCenter_SearchDevice:
        if (n->nResult == 1 && n->pData) {
            const auto* entries = static_cast<const char*>(n->pData);
            for (int i = 0; i < n->nCount; ++i) {
                const char* entry = entries + static_cast<size_t>(i) * kSearchEntryBytes;
                const QByteArray type(entry + kSearchEntryTypeAt,
                                      static_cast<int>(strnlen(entry + kSearchEntryTypeAt, kSearchEntryBytes - kSearchEntryTypeAt)));
                if (!type.toUpper().contains("NVD"))
                    continue;
                QByteArray copy(entry, static_cast<int>(kSearchEntryBytes));
                const int32_t one = 1;
                std::memcpy(copy.data(), &one, sizeof one);
                QMutexLocker lock(&m_foundLock);
                m_found.append(copy);
            }
        }
        break;
    default:
        break;
    }
    n->Release();
}
