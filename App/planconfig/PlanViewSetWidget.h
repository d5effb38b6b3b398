#pragma once

#include "planview/PlanViewRecords.h"
#include "records/PlayData.h"

#include <QList>
#include <QMap>
#include <QWidget>

class PlanViewSetLeft;
class PlanViewSetRight;
class QHBoxLayout;

// The plan-view editor: creates a new plan view or modifies a stored one, checks it and
// stores it in the plan-view database and the facade's cache, logs it and announces it.
class PlanViewSetWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PlanViewSetWidget(QWidget* parent = nullptr);

    bool isIdle() const { return m_idle; }
    void setIdle(bool idle) { m_idle = idle; }
    void resetEditor();
    // Opening: a new plan view under the next free id, or the stored plan view id.
    void openNewPlanView();
    void openStoredPlanView(int planViewId);

    void setPlanView(const QString& name, int id);
    void setOriginalName(const QString& name);
    void setPlanViewId(int id);
    void setModifyMode(bool modify);
    void setMemo(const QString& memo);
    void splitScreen(int n);
    void applyCustomSplit(int customSplitId);
    void setWndNum(int n);
    void setPlayDataMap(const QMap<int, QList<PLAYDATA>>& map);
    void setBindMap(const QMap<int, QList<ChannelBindRecord>>& map);
    void startPolling();
    void setImageScaleMode(int mode);
    void removeDevice(int deviceId);

    // True when a stored plan view of n windows has the same channels in the same windows
    // and order and the same intervals (its id not excludedId).
    static bool isPlanviewRepeated(int n, const QMap<int, QList<PLAYDATA>>& bindings, const QList<int>& intervals,
                                   int excludedId);

    PlanViewSetLeft* leftPanel() const { return m_left; }
    PlanViewSetRight* rightPanel() const { return m_right; }

signals:
    void cancel();
    void addNewViewSuccessSignal(int planViewId);
    void modifyPlanviewSuccessSignal(int planViewId);

public slots:
    void saveAddNewPlanviewSlot();
    void saveModifyPlanviewSlot(int planViewId);
    void cancelSlot();
    void playChannelVedioSlot(PLAYDATA data);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The checks both saves share; false after the operator was told why.
    bool checkName(const QString& name, const QString& ownName);
    bool checkBound(int n, const QMap<int, QList<PLAYDATA>>& bindings);
    static void refuse(const QString& title, const QString& text);
    void refuseStore();
    // A new plan view's id: the one it was opened with unless that was taken meanwhile.
    int claimNewPlanViewId();

    QHBoxLayout* m_layout = nullptr;
    PlanViewSetLeft* m_left = nullptr;
    PlanViewSetRight* m_right = nullptr;
    bool m_idle = true;
    int m_openedId = -1;
};
