#pragma once

#include "KelmarFaceRecords.h"

#include <QTableWidget>

// The list view's table: one row per face record (index, time, library, channel, name,
// similarity, temperature) and a button that plays the record's video.
class CompareInfoTable : public QTableWidget
{
    Q_OBJECT

public:
    // The property of a row's video button that holds the row's result index.
    static constexpr const char* kIndexProperty = "resultIndex";

    explicit CompareInfoTable(QWidget* parent = nullptr);

    void addResultRow(int index, const Kelmar_FACE_RESULT* record);

signals:
    void signalShowAlarmVideo(int index);

public slots:
    void slotShowAssociatedVideo();

protected:
    void resizeEvent(QResizeEvent* event) override;
};
