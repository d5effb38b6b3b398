#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>

// The client's copy of what network video decoders report about themselves: per decoder a
// node block, a monitor block and a virtual-screen block, fetched whenever the decoder logs in
// or changes, plus the decoders a LAN search found. The decoder and TV-wall pages read the
// blocks and refresh on the signals.
class NvdDataManager : public QObject
{
    Q_OBJECT

public:
    // One block of a decoder, with the decoder's id in front.
    struct Item
    {
        int deviceId = 0;
        QByteArray block;
    };

    static NvdDataManager* getInstance();
    static void destroyInstance();

    // Appends copies of the virtual-screen blocks (of one decoder with an id above 0).
    void getNodes(QList<Item>& out, int deviceId);
    // The first virtual-screen block of a decoder; valid until the next reply, refresh or
    // clear (all on the GUI thread). Null when none.
    const Item* getNode(const QString& deviceId);
    void getNodeInfo(QList<Item>& out, int deviceId);
    void getMonitorInfo(QList<Item>& out, int deviceId);
    void getFoundDecoders(QList<QByteArray>& out);
    // Id 1 or more: that decoder's blocks are fetched again; 0 or less: every decoder's.
    void refreshNodes(int deviceId);
    // Id 1 or more: that decoder's blocks go; 0 or less: every block. The found list empties.
    void clearDevice(int deviceId);

    // The tag the manager's queries carry in nParam1, so that their replies are known.
    static constexpr int kRequesterTag = 0x4E564430;  // "NVD0"

signals:
    void signalRefreshNodeInfo();
    void signalRefreshMonitorInfo();
    void signalRefreshVirtualInfo();

public slots:
    void onSlotDeviceChanged(int id, int state);
    void onSlotReceiveNoticeFunc(void* notice);

private:
    NvdDataManager();
    ~NvdDataManager() override = default;

    void query(int deviceId);
    void replaceItem(QList<Item>& list, QMutex& lock, int deviceId, const void* data, int bytes);
    static void dropDevice(QList<Item>& list, QMutex& lock, int deviceId);

    QList<Item> m_nodes;
    QMutex m_nodeLock;
    QList<Item> m_monitors;
    QMutex m_monitorLock;
    QList<Item> m_virtualScreens;
    QMutex m_virtualLock;
    QList<QByteArray> m_found;
    QMutex m_foundLock;
};
