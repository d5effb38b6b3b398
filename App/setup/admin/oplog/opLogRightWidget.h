#pragma once

#include "records/ShellRecords.h"

#include <QWidget>

class DoubleHCalendarWidget;
class QComboBox;
class QLabel;
class QRadioButton;
class ZPressButton;
class ZTimeEdit;

// The search panel of the operation log: time range (with the calendar popup), the type
// choice and the Search button.
class opLogRightWidget : public QWidget
{
    Q_OBJECT

public:
    explicit opLogRightWidget(QWidget* parent = nullptr);
    ~opLogRightWidget() override;

    ZTimeEdit* timeEdit() const { return m_timeEdit; }
    QComboBox* typeCombo() const { return m_typeCombo; }
    ZPressButton* searchButton() const { return m_searchButton; }
    DoubleHCalendarWidget* calendar() const { return m_calendar; }
    int calendarTarget() const { return m_calendarTarget; }

signals:
    void goSearchLog(SearchEventInfo& condition);

public slots:
    void translateLanguage() { initText(); }

private slots:
    void onClickedSearch();
    void onSlotPopCalendar(int field);
    void selectCurrentCalender(const QDateTime& chosen);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void submitSearch();
    void initStyle();
    void initText();

    QWidget* m_titleBar = nullptr;
    QLabel* m_titleLabel = nullptr;
    QWidget* m_content = nullptr;
    ZTimeEdit* m_timeEdit = nullptr;
    QRadioButton* m_systemRadio = nullptr;
    QComboBox* m_typeCombo = nullptr;
    ZPressButton* m_searchButton = nullptr;
    DoubleHCalendarWidget* m_calendar = nullptr;
    int m_calendarTarget = 0;
};
