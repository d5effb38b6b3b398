#pragma once

#include "preset/PresetRecords.h"

#include <QWidget>

class QComboBox;
class QSpinBox;
class ZPressButton;

// The dialog that adds a point to a cruise path: a preset of the channel, its dwell time
// and speed. Saving stores the path row (when new) and the point.
class AddCruisePointWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AddCruisePointWidget(QWidget* parent = nullptr);

    void setChannel(int deviceId, int channel, int channelKey);
    void setPathName(const QString& name) { m_pathName = name; }
    void reloadPresets();
    void removePreset(int presetNo);
    QComboBox* presetBox() const { return m_presetBox; }
    QSpinBox* timeBox() const { return m_timeBox; }
    QSpinBox* speedBox() const { return m_speedBox; }

signals:
    void addPresetPointBind(PRESETPOINTBIND point);

public slots:
    void saveSlot();
    void cancelSlot();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_deviceId = 0;
    int m_channel = 0;
    int m_channelKey = 0;
    QString m_pathName;
    QComboBox* m_presetBox = nullptr;
    QSpinBox* m_timeBox = nullptr;
    QSpinBox* m_speedBox = nullptr;
    ZPressButton* m_save = nullptr;
    ZPressButton* m_cancel = nullptr;
};
