#pragma once

#include "planview/PlanViewRecords.h"
#include "records/ChannelState.h"
#include "records/PlayData.h"

#include <QList>
#include <QMap>
#include <QWidget>

#include <memory>

class PlanViewBar;
class PlanViewTableWidget;
class PreviewGridPage;
class RealTimeMonitor;

// The editor's left side: the name bar, the preview grid (a live-view grid in plan-view
// binding mode) and the binding table. Channels dropped on the grid or played into it
// become bindings of the facade's edited plan view and names in the table.
class PlanViewSetLeft : public QWidget
{
    Q_OBJECT

public:
    explicit PlanViewSetLeft(QWidget* parent = nullptr);
    ~PlanViewSetLeft() override;

    void clearPreviewPlayLists();
    void clearPlanName();
    void clearTable();
    void stopPreview();
    int getScreenNum() const;
    int getCustomSplitId() const;
    void getWndPlayDataMap(QMap<int, QList<PLAYDATA>>& out) const;
    QString getPlanName() const;
    void getPlayTimes(QList<int>& out) const;
    QString getEditName() const { return m_editName; }
    void setEditName(const QString& name) { m_editName = name; }
    int getSelectedWnd() const;
    int getCurrentVScreenId() const;
    void initTable(const QMap<int, QList<ChannelBindRecord>>& bindings);
    void initViewMonitorData(const QMap<int, QList<PLAYDATA>>& map);
    void removeDevice(int deviceId);
    void playVedio(const PLAYDATA& data);
    void selectRow(int index);
    void applyCustomSplit(int splitId);
    void setPlanViewId(int id) { m_planViewId = id; }
    int planViewId() const { return m_planViewId; }
    void setPolling(bool on);
    void setPlanView(const QString& name, int id);
    void setPreviewChecked(bool checked);
    // The grid forces no aspect on its windows whatever the argument: its owner id lies
    // outside the Monitor pages' 1 to 4.
    void setImageScaleMode(int mode);
    void setWndNum(int n);
    void splitScreen(int n);
    int ownerId() const { return m_ownerId; }

    RealTimeMonitor* grid() const { return m_grid; }
    PlanViewBar* bar() const { return m_bar; }
    PlanViewTableWidget* tableFrame() const { return m_table; }

signals:
    void signalGetPlayState(int deviceId, int channel, QMap<int, E_CHANNEL_STATE>& states);

public slots:
    void slotScreenNumChanged(int n);
    void selectCurIndexSlot(int index);
    void tableDragData(PLAYDATA data);
    void cancelBindSlot(int window);
    void closePlanviewVideoSlot();
    void startPlanviewPreViewSlot();

private:
    PlanViewBar* m_bar = nullptr;
    RealTimeMonitor* m_grid = nullptr;
    PlanViewTableWidget* m_table = nullptr;
    std::unique_ptr<PreviewGridPage> m_previewPage;
    QString m_editName;
    int m_planViewId = -1;
    int m_ownerId = 0;
};
