#pragma once

#include "devicetree/TreeNodeData.h"

#include <QWidget>

class CSearchTree;
class EventDrawer;
class LevelAndTimeWidget;
class LinkVideoWidget;
class NotificationWidget;
class QCheckBox;
class QLabel;
class QScrollArea;
class QStackedWidget;
class SwitchButton;
class TabWidget;

// What the three step panels of the event plan page share: the painted frame and the
// translucent cover that keeps steps 2 and 3 closed until a channel is chosen.
class EventPlanStep : public QWidget
{
    Q_OBJECT

public:
    explicit EventPlanStep(QWidget* parent = nullptr);
    void setMaskVisible(bool visible);
    bool maskVisible() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_cover = nullptr;
};

// Step 1: the channel tree.
class SelectChannelWidget : public EventPlanStep
{
    Q_OBJECT

public:
    explicit SelectChannelWidget(QWidget* parent = nullptr);
    void clearSelection();
    CSearchTree* tree() const { return m_tree; }

signals:
    void signalItemSeleted(TreeNodeData node);

private:
    CSearchTree* m_tree = nullptr;
};

// Step 2: the alarm types with their subscription marks and the "Subscribed" filter.
class SelectPlanWidget : public EventPlanStep
{
    Q_OBJECT

public:
    explicit SelectPlanWidget(QWidget* parent = nullptr);
    void setSubscribedMark(bool subscribed, int alarmType);
    void resetScroll();
    void reset();
    EventDrawer* drawer() const { return m_drawer; }
    QCheckBox* subscribedFilter() const { return m_filter; }

signals:
    void signalAlarmClicked();

private:
    QCheckBox* m_filter = nullptr;
    EventDrawer* m_drawer = nullptr;
    QScrollArea* m_scroll = nullptr;
};

// Step 3: the subscription switch and the three tabs of the current item.
class EventConfigWidget : public EventPlanStep
{
    Q_OBJECT

public:
    explicit EventConfigWidget(QWidget* parent = nullptr);
    void refresh();
    void reset();
    bool placeholderShown() const;
    bool switchState() const { return m_switchOn; }
    SwitchButton* subscriptionSwitch() const { return m_switch; }
    NotificationWidget* notification() const { return m_notification; }
    LinkVideoWidget* linkVideo() const { return m_linkVideo; }
    LevelAndTimeWidget* levelAndTime() const { return m_levelAndTime; }
    TabWidget* tabs() const { return m_tabs; }
    QLabel* placeholderPicture() const { return m_placeholderPicture; }
    QLabel* placeholderText() const { return m_placeholderText; }

signals:
    void changeSwitchState(bool on);

private:
    void showSwitch(bool on);

    SwitchButton* m_switch = nullptr;
    bool m_switchOn = false;
    TabWidget* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    QLabel* m_placeholderPicture = nullptr;
    QLabel* m_placeholderText = nullptr;
    NotificationWidget* m_notification = nullptr;
    LinkVideoWidget* m_linkVideo = nullptr;
    LevelAndTimeWidget* m_levelAndTime = nullptr;
};
