#pragma once

#include "ptz/LocusRecord.h"

#include <QWidget>

class LocusOperatorWidget;
class QHBoxLayout;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QVBoxLayout;

// The "Track Locus" box: record a camera movement as a locus, list the channel's loci,
// run, stop, rename and delete them.
class TrackLocusWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TrackLocusWidget(QWidget* parent = nullptr);

    void setChannel(int deviceId, int channel);
    QTableWidget* table() const { return m_table; }
    QPushButton* recordStartButton() const { return m_recordStart; }
    QPushButton* recordStopButton() const { return m_recordStop; }
    LocusOperatorWidget* rowWidget(int row) const;
    bool isRecording() const { return m_recording; }

public slots:
    void onSlotRecordStartFunc();
    void onSlotRecordStopFunc();
    void onSlotRecordDeleteFunc(int row);
    void onSlotRecordDeleteAllFunc() {}
    void onSlotItemChangedFunc(QTableWidgetItem* item);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int addRow(const LocusRecord& locus);
    void clearRows();

    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_topRow = nullptr;
    QPushButton* m_recordStart = nullptr;
    QPushButton* m_recordStop = nullptr;
    QTableWidget* m_table = nullptr;
    bool m_recording = false;
    int m_deviceId = 0;
    int m_channel = 0;
    int m_recordingRow = 0;
};
