#pragma once

#include "WeekSchedule.h"

#include <QByteArray>
#include <QList>
#include <QWidget>

class DisarmSetBar;

// The week schedule of the event being edited: seven day rows, Sunday at the top, whose
// armed quarter hours the operator paints or types in the period dialog. Every finished
// edit goes at once into the current item of the event-plan store.
class DisarmSetWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DisarmSetWidget(QWidget* parent = nullptr);
    void setWeekTime(const WeekSchedule& block);
    void resetWeekTime();
    const WeekSchedule& collectWeekTime();
    // Row of day 1 (Monday) to 7 (Sunday).
    DisarmSetBar* row(int day) const { return m_rows.value(day - 1); }

public slots:
    void onWeekTimeChanged();
    void onSetWeek(int day);
    void onSelectWeekTime(const QByteArray& days, const QByteArray& quarters);

signals:
    // The period dialog of a day was opened (tests answer it).
    void periodDialogOpened(QWidget* dialog);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<DisarmSetBar*> m_rows;  // Monday first
    WeekSchedule m_block = WeekSchedule::allArmed();
};
