#pragma once

#include "DisarmSetBarBack.h"

#include <QWidget>

class QLabel;
class QPushButton;

// One day row of the disarm schedule: the day's title, its time bar and a settings button
// that asks for the period dialog of the day.
class DisarmSetBar : public QWidget
{
    Q_OBJECT

public:
    explicit DisarmSetBar(QWidget* parent = nullptr);
    void setTitle(const QString& title);
    QString title() const { return m_title; }
    void setWeek(int day) { m_day = day; }
    int week() const { return m_day; }
    // Byte i armed (175) sets slot i, any other value clears it.
    void setDayTime(const unsigned char quarters[DisarmSetBarBack::kSlots]);
    void getDayTime(int out[DisarmSetBarBack::kSlots]) const;
    DisarmSetBarBack* bar() const { return m_bar; }
    QPushButton* settingsButton() const { return m_settings; }

signals:
    void signalSetWeek(int day);
    void signalSingalWeekTime();

private:
    QLabel* m_titleLabel = nullptr;
    DisarmSetBarBack* m_bar = nullptr;
    QPushButton* m_settings = nullptr;
    QString m_title;
    int m_day = 0;
    int m_values[DisarmSetBarBack::kSlots];
};
