#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QWidget>

class QCalendarWidget;
class QLabel;
class ScrollerWidget;
class ZPressButton;

// A frameless popup that picks a date on a month calendar and a time of day from three
// scrolling columns, and hands the result to its owner when OK is pressed. The owner
// places, fills, shows and hides it.
class DoubleHCalendarWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DoubleHCalendarWidget(QWidget* parent = nullptr);

    // Opens left of p (x - width - 20, y), moved inside the screen that holds the field the
    // pop-up belongs to (p's own screen without one).
    void moveToPoint(const QPoint& p, const QWidget* field = nullptr);
    void setDateTime(QDateTime dt);

    // The date a turn of the calendar's page to year/month chooses: that month with
    // today's day, cut to the month's last day where the month is shorter.
    static QDate pageTurnDate(int year, int month, const QDate& today);

signals:
    void signalShowDataTime(QDateTime datetime);

public slots:
    void clickedCalendar(QDate date);
    void onSlotClickedOk();
    void onSlotChangeTime(QString text);

protected:
    void paintEvent(QPaintEvent* event) override;
    // Escape closes the pop-up without a choice, as it closes a dialog.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void configureCalendar();
    void highlight(QLabel* chosen);

    QCalendarWidget* m_calendar = nullptr;
    QLabel* m_hourLabel = nullptr;
    QLabel* m_minuteLabel = nullptr;
    QLabel* m_secondLabel = nullptr;
    ScrollerWidget* m_hourColumn = nullptr;
    ScrollerWidget* m_minuteColumn = nullptr;
    ScrollerWidget* m_secondColumn = nullptr;
    ZPressButton* m_okButton = nullptr;

    QDate m_chosenDate;
    bool m_dateChosen = false;
    bool m_settingDateTime = false;
    int m_hour = 0;
    int m_minute = 0;
    int m_second = 0;
    QString m_highlightStyle;
    QString m_plainStyle;
};
