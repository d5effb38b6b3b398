/*
 * Holds a locus record and its row number beside the buttons that act on them. The owner sets both
 * before the buttons are used.
 */
#pragma once

#include "ptz/LocusRecord.h"

#include <QWidget>

class QHBoxLayout;
class QPushButton;

// The buttons of one locus row: run, stop run, delete.
class LocusOperatorWidget : public QWidget
{
    Q_OBJECT

public:
    explicit LocusOperatorWidget(QWidget* parent = nullptr);

    // The record is copied, so a later change to the caller's record needs another call.
    void setLocus(const LocusRecord& locus) { m_locus = locus; }
    const LocusRecord& locus() const { return m_locus; }
    // Both signals carry this number, so it must be set again when rows above are removed or
    // inserted.
    void setRow(int row) { m_row = row; }
    int row() const { return m_row; }
    QPushButton* runButton() const { return m_run; }
    QPushButton* stopButton() const { return m_stop; }
    QPushButton* deleteButton() const { return m_delete; }

signals:
    void signalSelectRow(int row);
    void signalDeleteLocus(int row);

public slots:
    void onSlotStartLocusFunc();
    void onSlotStopLocusFunc();
    void onSlotDeleteLocusFunc();

private:
    void send(bool run);

    QHBoxLayout* m_rowLayout = nullptr;
    QPushButton* m_run = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_delete = nullptr;
    LocusRecord m_locus;
    int m_row = 0;
};
