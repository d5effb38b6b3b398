#pragma once

#include <QWidget>

class PointPatroWidget;
class QComboBox;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class ZPressButton;

// The "Preset Point" box: the presets of the steered channel, store the camera's position
// under a new name, drive the camera to a preset, delete a preset.
class PresetPointWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PresetPointWidget(QWidget* parent = nullptr);

    void setChannel(int deviceId, int channel);
    void setCruisePanel(PointPatroWidget* cruise) { m_cruise = cruise; }
    QComboBox* presetBox() const { return m_presetBox; }
    QPushButton* deleteButton() const { return m_deleteButton; }
    ZPressButton* positionButton() const { return m_positionButton; }
    ZPressButton* settingButton() const { return m_settingButton; }

public slots:
    void onSlotDeletePresetpointFunc();
    void onSlotPositiontoPresetpointFunc();
    void onSlotSettingPresetpointFunc();

private:
    bool streamOpen() const;
    void writeOpLog(const QString& name);

    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_topRow = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
    QComboBox* m_presetBox = nullptr;
    QPushButton* m_deleteButton = nullptr;
    ZPressButton* m_positionButton = nullptr;
    ZPressButton* m_settingButton = nullptr;
    int m_deviceId = 0;
    int m_channel = 0;
    PointPatroWidget* m_cruise = nullptr;
};
