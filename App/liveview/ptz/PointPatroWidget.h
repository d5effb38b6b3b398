#pragma once

#include "preset/PresetRecords.h"

#include <QFont>
#include <QList>
#include <QMap>
#include <QWidget>

class CruiseRouteTable;
class CruiseTimer;
class ModifyCruisePoint;
class QComboBox;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

// The "Point Patrol" box: ten cruise paths per channel, their points, and the client-side
// cruise that steps the camera from preset to preset, one timer per cruising channel.
class PointPatroWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PointPatroWidget(QWidget* parent = nullptr);
    ~PointPatroWidget() override;

    void setChannel(int deviceId, int channel, int channelKey);
    void setControlsEnabled(bool on);
    bool isCruising(int& path) const;
    void removePresetFromPaths(int presetNo);
    QComboBox* pathBox() const { return m_pathBox; }
    QPushButton* startButton() const { return m_startButton; }
    CruiseRouteTable* routeTable() const { return m_table; }
    ModifyCruisePoint* modifyDialog() const { return m_modifyDialog; }
    int runningPath(int channelKey) const { return m_running.value(channelKey); }
    CruiseTimer* timerOf(int channelKey) const { return m_timers.value(channelKey); }

public slots:
    void reciveDeviceNoticeSlot(void* notice);
    void indexChangedSlot(int index);
    void timerSlot(int key);
    void startPatroClickedSlot();
    void setCurPrepointBindIdSlot(int key);
    void modifyPatroTimeSlot();
    void savemodifyPatroTimeSlot();

private:
    int state(int key, int path);
    void showState(int state);
    void stopCruise(int key, int path);
    QList<PRESETPOINTBIND> readPoints(int path, bool byChannelToo) const;
    QString cruisingText(int path) const;

    QComboBox* m_pathBox = nullptr;
    QPushButton* m_startButton = nullptr;
    QPushButton* m_modifyButton = nullptr;
    QHBoxLayout* m_topRow = nullptr;
    QHBoxLayout* m_tableRow = nullptr;
    CruiseRouteTable* m_table = nullptr;
    QVBoxLayout* m_mainLayout = nullptr;
    int m_deviceId = 0;
    int m_channel = 0;
    int m_channelKey = 0;
    QFont m_font;
    ModifyCruisePoint* m_modifyDialog = nullptr;
    QMap<int, QMap<int, int>> m_states;
    QMap<int, int> m_running;
    QMap<int, CruiseTimer*> m_timers;
    QMap<int, QList<PRESETPOINTBIND>> m_queues;
};
