#pragma once

#include <QWidget>

class PointPatroWidget;
class PresetPointWidget;
class PtzBasicWidget;
class PtzLineScanWidget;
class TrackLocusWidget;
class PushButton;
class QVBoxLayout;
class iisTaskBox;
class iisTaskPanel;

// The PTZ panel of a monitor page: the direction and lens block above the foldable boxes
// "Preset Point", "Point Patrol", "Linear Scan", "Track Locus" and "Mouse Simulate". It
// keeps the channel of the selected grid window and hands it to its children.
class PtzOperateWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PtzOperateWidget(QWidget* parent = nullptr);
    ~PtzOperateWidget() override;

    void setPageIndex(int n);
    int deviceId() const { return m_deviceId; }
    int channel() const { return m_channel; }
    PtzBasicWidget* basicBlock() const { return m_basic; }
    PresetPointWidget* presetList() const { return m_preset; }
    PointPatroWidget* cruiseBox() const { return m_cruise; }
    PtzLineScanWidget* lineScan() const { return m_lineScan; }
    TrackLocusWidget* trackBox() const { return m_track; }
    PushButton* mouseToggle() const { return m_mouse; }
    iisTaskPanel* taskPanel() const { return m_taskPanel; }
    QList<iisTaskBox*> boxes() const;

signals:
    void showPTZ(bool on);
    void presetPointMsg(int channelId);

private slots:
    void presetPointMsgSlot(int channelId);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_mainLayout = nullptr;
    PtzBasicWidget* m_basic = nullptr;
    iisTaskPanel* m_taskPanel = nullptr;
    PresetPointWidget* m_preset = nullptr;
    PointPatroWidget* m_cruise = nullptr;
    PtzLineScanWidget* m_lineScan = nullptr;
    TrackLocusWidget* m_track = nullptr;
    PushButton* m_mouse = nullptr;
    int m_deviceId = 0;
    int m_channel = 0;
    int m_pageIndex = 0;
};
