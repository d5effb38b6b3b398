#pragma once

#include "EventPlanRecords.h"

#include <QList>
#include <QWidget>

#include <functional>

class SwitchButton;

// The "Notification" tab of an event: sound, map flickering, mail and pop-up switches of
// the current item, each written into the event-plan store at once.
class NotificationWidget : public QWidget
{
    Q_OBJECT

public:
    // Runs the mail settings dialog modally; 1 when the operator stored settings.
    using MailSettingsDialog = std::function<int()>;
    // The program installs the settings page here; without one the operator is told to
    // set up mail first and the switch stays off.
    static void setMailSettingsDialog(MailSettingsDialog dialog);

    explicit NotificationWidget(QWidget* parent = nullptr);
    void loadItem(const EventPlanItemPtr& item);
    void resetItem();
    // Row 1 sound, 2 map flickering, 3 mail, 4 pop-up.
    SwitchButton* switchOf(int row) const { return m_switches.value(row - 1); }
    bool switchState(int row) const { return m_states.value(row - 1); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setRow(int row, bool on);
    void onMailOn();

    QList<SwitchButton*> m_switches;
    QList<bool> m_states;
};
