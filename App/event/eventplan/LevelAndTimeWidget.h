#pragma once

#include "EventPlanRecords.h"

#include <QWidget>

class DisarmSetWidget;
class QComboBox;

// The "Level and Time" tab of an event: the event level of the current item and the
// quarter hours of the week in which it is armed; changes go into the store at once.
class LevelAndTimeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit LevelAndTimeWidget(QWidget* parent = nullptr);
    void loadItem(const EventPlanItemPtr& item);
    void resetItem();
    QComboBox* levelList() const { return m_level; }
    DisarmSetWidget* schedule() const { return m_schedule; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QComboBox* m_level = nullptr;
    DisarmSetWidget* m_schedule = nullptr;
};
