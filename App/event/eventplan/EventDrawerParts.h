#pragma once

#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

class CheckBox;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

// The header of one alarm-type group: the group's name, an arrow, and in the check-list
// mode a group check box (in the selection mode a mark holder in its place).
class EventDrawerButton : public QPushButton
{
    Q_OBJECT

public:
    EventDrawerButton(int mainType, const QString& name, int mode, QWidget* parent = nullptr);
    int mainType() const { return m_mainType; }
    void setExpanded(bool expanded);
    bool expanded() const { return m_expanded; }
    void setArrowVisible(bool visible);
    bool arrowVisible() const;
    Qt::CheckState checkState() const;
    void setCheckState(Qt::CheckState state);
    CheckBox* checkBox() const { return m_checkBox; }

signals:
    void checkStateChanged(int mainType, bool checked);

public slots:
    void onSlotCheckStateChanged(int id, bool checked);

private:
    int m_mainType;
    bool m_expanded = false;
    QLabel* m_name = nullptr;
    QLabel* m_arrow = nullptr;
    QPixmap m_closed;
    QPixmap m_open;
    CheckBox* m_checkBox = nullptr;
    QLabel* m_mark = nullptr;
    QStackedWidget* m_stack = nullptr;
};

// One alarm type of a group: its name, and a subscription mark (selection mode) or a
// check box (check-list mode).
class SubAlarmLabelButton : public QPushButton
{
    Q_OBJECT

public:
    SubAlarmLabelButton(int alarmType, const QString& name, int mode, QWidget* parent = nullptr);
    int alarmType() const { return m_alarmType; }
    void setSelectedLook(bool selected);
    bool selectedLook() const { return m_selected; }
    void setMarkVisible(bool visible);
    bool markVisible() const;
    bool isChecked() const;
    // Without a signal.
    void setChecked(bool checked);
    CheckBox* checkBox() const { return m_checkBox; }

signals:
    void SubAlarmClicked(int alarmType);
    void SubAlarmCheckStateChanged(int alarmType, bool checked);

private:
    int m_alarmType;
    int m_mode;
    bool m_selected = false;
    QString m_normalStyle;
    QLabel* m_mark = nullptr;
    CheckBox* m_checkBox = nullptr;
};

// The panel of one group's alarm types.
class SubAlarmWidget : public QWidget
{
    Q_OBJECT

public:
    SubAlarmWidget(int mode, QWidget* parent = nullptr);
    void addAlarm(int alarmType, const QString& name);
    SubAlarmLabelButton* button(int alarmType) const;
    QList<SubAlarmLabelButton*> buttons() const { return m_buttons; }
    void setAllButtonsVisible(bool visible);
    void setAllChecked(bool checked);
    int checkedCount() const;
    QList<int> checkedAlarmTypes() const;
    void setAllMarksVisible(bool visible);

signals:
    void SubAlarmClicked(int alarmType);
    void SubAlarmCheckStateChanged(int alarmType, bool checked);

private:
    int m_mode;
    QList<SubAlarmLabelButton*> m_buttons;
    QMap<int, int> m_positions;
    QVBoxLayout* m_layout = nullptr;
};
