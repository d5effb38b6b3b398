#pragma once

#include "preset/PresetRecords.h"

#include <QMap>
#include <QTableWidget>

class AddCruisePointWidget;

// The points of the shown cruise path: index (with its delete button), preset name, dwell
// time; the last row holds the add button. Every change is stored at once.
class CruiseRouteTable : public QTableWidget
{
    Q_OBJECT

public:
    explicit CruiseRouteTable(QWidget* parent = nullptr);

    void setPathNumber(int path) { m_path = path; }
    void setPathName(const QString& name) { m_pathName = name; }
    void setChannel(int deviceId, int channel, int channelKey);
    void setCruiseState(int channelKey, int path, int state) { m_states[channelKey][path] = state; }
    bool isCruising(int& path) const;
    int selectedBindId() const { return m_selectedBindId; }
    void setRows(const QList<PRESETPOINTBIND>& points);
    void reloadRows(int channelKey);
    void setRowTime(int bindId, int seconds);
    AddCruisePointWidget* addDialog() const { return m_addDialog; }
    static int bindIdOfKey(const QString& key) { return key.left(6).toInt(); }
    static int presetOfKey(const QString& key) { return key.mid(6, 6).toInt(); }

signals:
    void presetPointBind(int key);

public slots:
    void add_buttonSlot();
    void addPresetPointBindSLlot(PRESETPOINTBIND point);
    void cellClickedSlot(int row, int column);
    void delBindPrepointSlot(int bindId);
    void delPrepointSlot(int presetNo);
    void itemPressedSlot(QTableWidgetItem* item);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void makePointRow(int row, const PRESETPOINTBIND& p);
    void makeAddRow(int row);
    void renumber();
    bool cruisingRefused();
    QString keyOf(int row) const;

    AddCruisePointWidget* m_addDialog = nullptr;
    int m_deviceId = 0;
    int m_channel = 0;
    int m_channelKey = 0;
    int m_selectedBindId = 0;
    int m_path = 1;
    QString m_pathName = QStringLiteral("1");
    QMap<int, QMap<int, int>> m_states;
};
