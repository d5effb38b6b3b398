#pragma once

#include "LogRecords.h"

#include <QLabel>

// The row number in column 0 of the operation log table; points at the entry of its row
// (not owned; null until the row is filled).
class LogItemLabel : public QLabel
{
    Q_OBJECT

public:
    explicit LogItemLabel(QWidget* parent = nullptr) : QLabel(parent) {}

    void setRecord(OpLogRecord* record) { m_record = record; }
    OpLogRecord* record() const { return m_record; }

private:
    OpLogRecord* m_record = nullptr;
};
