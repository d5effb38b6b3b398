#pragma once

#include <QByteArray>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

class QCheckBox;
class QTimeEdit;
class ZPressButton;

// The period dialog of one day of the disarm schedule: up to four periods typed as start
// and end times (or the whole day), and the days that receive them. OK with valid periods
// sends the chosen days and the 96 quarter-hour bytes (175 armed) and closes.
class SelectTimeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SelectTimeWidget(QWidget* parent = nullptr);
    void setWeek(int day);
    void setDayTime(const unsigned char quarters[96]);

    QCheckBox* allDayBox() const { return m_allDay; }
    QCheckBox* allWeekBox() const { return m_allWeek; }
    QCheckBox* dayBox(int day) const { return m_dayBoxes.value(day - 1); }
    QTimeEdit* startEdit(int period) const { return m_starts.value(period - 1); }
    QTimeEdit* endEdit(int period) const { return m_ends.value(period - 1); }
    ZPressButton* okButton() const { return m_ok; }
    ZPressButton* cancelButton() const { return m_cancel; }

signals:
    void signalSelectWeekTime(const QByteArray& days, const QByteArray& quarters);

public slots:
    // Checks the periods; sends and closes when they are valid. False when refused.
    bool checkAndSend();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onAllDay(bool checked);
    void onAllWeek(bool checked);

    QByteArray m_days{7, '\0'};
    QByteArray m_slots{96, '\0'};
    int m_day = 0;
    QList<QTimeEdit*> m_starts;
    QList<QTimeEdit*> m_ends;
    QList<QCheckBox*> m_dayBoxes;
    QCheckBox* m_allDay = nullptr;
    QCheckBox* m_allWeek = nullptr;
    ZPressButton* m_ok = nullptr;
    ZPressButton* m_cancel = nullptr;
    QPixmap m_shadow;
};
