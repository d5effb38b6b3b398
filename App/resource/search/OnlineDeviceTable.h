#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QTableWidget>

class BusyWidget;
class ZHeaderView;

// The result list of the LAN search: one search pass per manufacturer code, the found
// devices of the searched class that are not registered yet, sorted by address.
class OnlineDeviceTable : public QTableWidget
{
    Q_OBJECT
public:
    explicit OnlineDeviceTable(QWidget* parent = nullptr);

    void setDeviceClass(int deviceClass) { m_deviceClass = deviceClass; }
    void startSearch();
    bool isSearching() const { return m_searchPass != 0; }
#ifdef ORVANE_TEST_HOOKS
    // How long a search waits for its replies before it shows what arrived.
    void setSearchWaitMs(int ms) { m_searchWaitMs = ms; }
#endif
    // 1 when the ticked rows may be added; -1 after a message.
    int checkSelectedDevices();
    void addSelectedDevices(const QString& user, const QString& password);
    ZHeaderView* checkHeader() const { return m_headerView; }

    // The 620-byte entry of one found device, as the search notice carries it.
    static constexpr int kEntryBytes = 620;

signals:
    void signalRefreshSuccessful();

public slots:
    void onSlotReceiveNoticeFunc(void* notice);
    void selectItemListSlot(int, bool);
    void selectAllItemSlot(Qt::CheckState state, int column);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fillTable();
    void finishSearch();

    int m_deviceClass = 0;
    int m_searchPass = 0;
    int m_searchWaitMs = 15000;
    QMap<int, QList<QByteArray>> m_searchResults;
    BusyWidget* m_busyWidget = nullptr;
    ZHeaderView* m_headerView = nullptr;
};
