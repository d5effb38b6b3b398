#pragma once
// The query tab's result table: one row per kept record with a "Detail" button.
#include "MirelSDK.h"

#include <QTableWidget>

class QueryTable : public QTableWidget
{
    Q_OBJECT

public:
    explicit QueryTable(QWidget* parent = nullptr);
    void clearRows();
    // Appends a row for the record, which must outlive the row.
    void addRecord(int deviceId, int index, Mrl_RecordInfo* record);

public slots:
    void slotDetailClicked(bool checked = false);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// The text of a terminal record's type in the query table; empty for an unknown type.
QString gateRecordTypeText(int type);
