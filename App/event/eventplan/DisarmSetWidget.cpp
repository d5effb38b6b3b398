/*
 * Shows seven day bars and turns them into one flat week of quarter hours and back. A schedule
 * comes in through setWeekTime(), which deals it out to the bars. An edit leaves through
 * onWeekTimeChanged(), which reads the bars with collectWeekTime() and hands the result to the
 * manager and to the transfer station. The bars hold the current values; m_block is a snapshot of
 * them and has to be collected again before it is read.
 */
#include "DisarmSetWidget.h"

#include "DisarmSetBar.h"
#include "EventPlanDataTransferStation.h"
#include "EventPlanManage.h"
#include "SelectTimeWidget.h"
#include "Theme.h"

#include <QPainter>
#include <QVBoxLayout>

DisarmSetWidget::DisarmSetWidget(QWidget* parent)
    : QWidget(parent)
{
    const QString titles[7] = {tr("Mon."), tr("Tues."), tr("Wed."), tr("Thur."), tr("Fri."), tr("Sat."), tr("Sun.")};
    for (int day = 1; day <= 7; ++day) {
        auto* bar = new DisarmSetBar(this);
        bar->setWeek(day);
        bar->setTitle(titles[day - 1]);
        connect(bar, &DisarmSetBar::signalSetWeek, this, &DisarmSetWidget::onSetWeek);
        connect(bar, &DisarmSetBar::signalSingalWeekTime, this, &DisarmSetWidget::onWeekTimeChanged);
        m_rows.append(bar);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 15, 0, 15);
    // Rows are laid out from day 7 down to put Sunday on top, while m_rows stays Monday first so
    // that its index matches the day offset in a WeekSchedule.
    for (int day = 7; day >= 1; --day) {
        layout->addWidget(m_rows[day - 1]);
    }
    // The event plan manager keeps the operator's disarm schedule in memory; the editor
    // shows it only when the manager says one is in force (state 2), else a fully armed week.
    resetWeekTime();
    EventPlanManage* manager = EventPlanManage::getInstance();
    if (manager->getDisarmState() == 2) {
        WeekSchedule kept;
        manager->getDisarmSchedule(kept);
        setWeekTime(kept);
    }
}

void DisarmSetWidget::setWeekTime(const WeekSchedule& block)
{
    for (int d = 0; d < 7; ++d) {
        m_rows[d]->setDayTime(block.quarters + d * WeekSchedule::kQuartersPerDay);
    }
}

void DisarmSetWidget::resetWeekTime()
{
    setWeekTime(WeekSchedule::allArmed());
}

// Starts from a fully disarmed week and arms the slots whose bar value is 1: slot 5 of Wednesday
// (d = 2) lands at 2 * kQuartersPerDay + 5. The result refers to m_block, which the next call
// overwrites.
const WeekSchedule& DisarmSetWidget::collectWeekTime()
{
    m_block = WeekSchedule::allDisarmed();
    int values[DisarmSetBarBack::kSlots];
    for (int d = 0; d < 7; ++d) {
        m_rows[d]->getDayTime(values);
        for (int i = 0; i < DisarmSetBarBack::kSlots; ++i) {
            if (values[i] == 1) {
                m_block.quarters[d * WeekSchedule::kQuartersPerDay + i] = WeekSchedule::kArmed;
            }
        }
    }
    return m_block;
}

void DisarmSetWidget::onWeekTimeChanged()
{
    EventPlanManage::getInstance()->setDisarmSchedule(collectWeekTime());
    EventPlanDataTransferStation::getInstance()->setItemTimes(collectWeekTime(),
                                                              EventPlanDataTransferStation::FieldTimes);
}

void DisarmSetWidget::onSetWeek(int day)
{
    if (day < 1 || day > 7) {
        return;
    }
    // The dialog is filled from m_block, so the snapshot is refreshed first.
    collectWeekTime();
    auto* dialog = new SelectTimeWidget();
    connect(dialog, &SelectTimeWidget::signalSelectWeekTime, this, &DisarmSetWidget::onSelectWeekTime);
    dialog->setWeek(day);
    dialog->setDayTime(m_block.quarters + (day - 1) * WeekSchedule::kQuartersPerDay);
    dialog->show();
    emit periodDialogOpened(dialog);
}

// Copies one day pattern to each day marked kArmed in days, index 0 being Monday; the other rows
// keep their times. Arrays that are too short are dropped before a row changes, and the week is
// published once, after the loop.
void DisarmSetWidget::onSelectWeekTime(const QByteArray& days, const QByteArray& quarters)
{
    if (days.size() < 7 || quarters.size() < WeekSchedule::kQuartersPerDay) {
        return;
    }
    for (int i = 0; i < 7; ++i) {
        if (static_cast<unsigned char>(days[i]) == WeekSchedule::kArmed) {
            m_rows[i]->setDayTime(reinterpret_cast<const unsigned char*>(quarters.constData()));
        }
    }
    onWeekTimeChanged();
}

void DisarmSetWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::instance()->contentColor());
}
