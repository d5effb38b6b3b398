#pragma once

#include "planview/PlanViewRecords.h"

#include <QFont>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QTableWidget>

class SpinBox;

// The binding table under the editor's preview grid: one row per window with the names
// of the channels bound to it and its switching interval. Bindings come from the editor
// and from the facade's edited bindings; intervals go to the facade and to the editor.
class PlanViewTable : public QTableWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxWindows = 64;
    static constexpr int kDefaultSeconds = 20;

    explicit PlanViewTable(QWidget* parent = nullptr);
    ~PlanViewTable() override;

    void initRows();
    void setWndNum(int n);
    int wndNum() const { return m_wndNum; }
    void clearTable();
    void clearBoundText(int window);
    void getPlayTimes(QList<int>& out) const;
    void initTable(const QMap<int, QList<ChannelBindRecord>>& bindings);
    void removeDevice(int deviceId);
    void appendBinding(int window, int deviceId, int channel);
    void selectWindowRow(int index);
    int currentIndex() const { return m_currentIndex; }
    SpinBox* intervalCell(int row) const { return m_cells.value(row); }

signals:
    void selectCurIndex(int index);

public slots:
    void selectCurIndexSlot(int index);
    void cellClickedSlot(int row, int column);
    void modifyPlayTime(int window, int seconds);
    void deleteDeviceMapResetSlot(int deviceId, int state);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildRow(int row);
    void render(const QMap<int, QList<ChannelBindRecord>>& bindings, bool withIntervals);
    void setBoundText(int row, const QString& text);
    static QString channelName(int deviceId, int channel);

    int m_wndNum = 4;
    int m_currentIndex = 1;
    QMutex m_lock;
    QMap<int, QList<ChannelBindRecord>> m_bindings;
    QFont m_font;
    int m_playTimes[kMaxWindows];
    QList<SpinBox*> m_cells;
};
