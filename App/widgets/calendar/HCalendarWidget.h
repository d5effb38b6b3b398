#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QWidget>

class QCalendarWidget;
class QTimeEdit;
class QVBoxLayout;
class ZPressButton;

// The popup with which search pages pick a date and time: a month calendar, a time field
// and OK and Cancel. Created once by its page, shown and hidden repeatedly.
class HCalendarWidget : public QWidget
{
    Q_OBJECT
public:
    explicit HCalendarWidget(QWidget* parent = nullptr);

    // Places the popup so that its right edge is 20 pixels left of p, moved inside the screen
    // that holds the field the pop-up belongs to (p's own screen without one).
    void moveToPoint(const QPoint& p, const QWidget* field = nullptr);
    // Presets the time field and the calendar's selection; the chosen date is not touched.
    void setDateTime(const QDateTime& dateTime);

    QCalendarWidget* calendar() const { return m_calendar; }
    QTimeEdit* timeField() const { return m_timeEdit; }

signals:
    void clicked(QDateTime datetime);

public slots:
    void clickedCalendar(QDate date);
    void onSlotClickedOk();

protected:
    // Escape closes the pop-up without a choice, as it closes a dialog.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Today's date; the page-flip rule keeps its day number.
    virtual QDate today() const { return QDate::currentDate(); }

private:
    void onPageChanged(int year, int month);

    QVBoxLayout* m_layout = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    QTimeEdit* m_timeEdit = nullptr;
    QDate m_chosenDate;
    QTime m_chosenTime;
    ZPressButton* m_okButton = nullptr;
    ZPressButton* m_cancelButton = nullptr;
    bool m_dateChosen = false;
    bool m_presetting = false;
};
