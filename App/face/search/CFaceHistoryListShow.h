#pragma once

#include "KelmarFaceRecords.h"
#include "alarm/EventDBInfo.h"

#include <QList>
#include <QWidget>

class CompareInfoTable;
class FacePager;

// The list view of a face-record search: the comparison table, 16 rows a page. It points
// into the search's result array, which stays unchanged until the next search clears it.
class CFaceHistoryListShow : public QWidget
{
    Q_OBJECT

public:
    explicit CFaceHistoryListShow(QWidget* parent = nullptr);

    void showResults(int deviceId, const Kelmar_FACE_RESULT* records, int count);
    // The event record the video dialog plays for a face record of a device.
    static EventDBInfo eventRecordOf(int deviceId, const Kelmar_FACE_RESULT& record);
    void clearResults();

    CompareInfoTable* table() const { return m_table; }
    FacePager* pager() const { return m_pager; }
    int deviceId() const { return m_deviceId; }

public slots:
    void slotShowAlarmVideo(int index);

private:
    void drawPage(int first, int end);

    CompareInfoTable* m_table = nullptr;
    FacePager* m_pager = nullptr;
    QList<const Kelmar_FACE_RESULT*> m_results;
    int m_deviceId = 0;
};
