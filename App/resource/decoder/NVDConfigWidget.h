#pragma once

#include "NvdBlocks.h"

#include <QDialog>
#include <QModelIndex>
#include <QPixmap>
#include <QPoint>

#include <memory>

class BusyWidget;
class NVDEditWidget;
class NVDOperatorWidget;
class QLabel;
class QPushButton;
class QTableWidget;
struct NvdNodeRecord;

// "device config" of a master decoder: the decoders it finds on its network ("online")
// and its linked nodes ("managed"), kept in NvdNodeTable and sent to the master through the
// decoder messages 1004 (search), 1005 (link, unlink) and 1006 (node list).
class NVDConfigWidget : public QDialog
{
    Q_OBJECT

public:
    explicit NVDConfigWidget(QWidget* parent = nullptr);
    ~NVDConfigWidget() override;

    void setMasterId(int deviceId);

    QTableWidget* onlineTable() const { return m_onlineTable; }
    QTableWidget* managedTable() const { return m_managedTable; }
    QPushButton* refreshButton() const { return m_refresh; }
    QPushButton* closeButton() const { return m_close; }
    bool isSearching() const { return m_busy; }
    int requesterTag() const { return m_tag; }
    NVDOperatorWidget* operatorOf(QTableWidget* table, int row) const;
    NVDEditWidget* cellOf(int row, int column) const;

    // Default user name and password of the nodes: settings (nvd/user, nvd/password; the
    // password sealed), "admin" and "888888" as shipped.
    static QString defaultNodeUser();
    static QString defaultNodePassword();
    // The time between an unlink and the re-link of a changed node.
    static void setRelinkWaitMs(int ms);

signals:
    // The managed table follows the master's node list (after each 1006 reply).
    void signalNodeStatusRefreshed();

public slots:
    void onSlotRefreshOnlineFunc();
    void onSlotCloseConfigFunc();
    void onSlotRefreshNodeStatusFunc();
    void onSlotBusyTimeOutFunc();
    void onSlotClickedModifyFunc();
    void onSlotClickedLinkFunc();
    void onSlotClickedUnlinkFunc();
    void onSlotRowChangedFunc(QModelIndex index);
    void onSlotReceiveNoticeFunc(void* pMsg);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadNodes();
    void fillOnlineTable(const NvdSearchRecord* records, int count);
    void addOnlineRow(NvdSearchRecord* record);
    void addManagedRow(NvdNodeRecord* record);
    void applyModify(int row);
    void sendLink(const NvdNodeRecord& node);
    void renumber(QTableWidget* table);
    int rowOfSender(QTableWidget* table) const;
    void leaveEditMode(bool apply);
    void updateVideoOutputs();
    void onLinkReply(void* notice);
    void onNodeListReply(const NvdNodeStatusList* list);
    static void clearTable(QTableWidget* table);

    int m_masterId = 0;
    int m_tag = 0;
    bool m_busy = false;
    bool m_changed = false;
    int m_editRow = -1;
    std::unique_ptr<NvdNodeStatusList> m_nodeStatus;
    QTableWidget* m_onlineTable = nullptr;
    QTableWidget* m_managedTable = nullptr;
    BusyWidget* m_busyWidget = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_close = nullptr;
    QLabel* m_title = nullptr;
    QPixmap m_shadow;
};
