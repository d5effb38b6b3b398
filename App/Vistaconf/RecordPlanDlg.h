// The record plan page: the weekly plan of one channel at a time, seven day bars with their
// day editors, and the whole record of all channels kept until it is saved or refilled.
#pragma once

#include "IVSDlg.h"
#include "PageRecords.h"

class QComboBox;

namespace vistaconf {

class PlanDlg;
class PushButton;
class TimerSetDlg;

class RecordPlanDlg : public IVSDlg {
    Q_OBJECT
public:
    RecordPlanDlg(QWidget* parent, int buttons, bool movable);
    void set_config_data(const void* data, int size) override;
    int get_config_data(void* data, int size) override;

    QComboBox* channelList() const { return channels_; }
    PlanDlg* dayBar(int day) const { return bars_[day]; }
    TimerSetDlg* editor() const { return editor_; }
    int currentChannel() const { return current_; }

signals:
    void showPlan(int);

public slots:
    void ShowTimePlan(int nIndex);
    void OperatePlan(int nDay);
    void comboxChannelChanged(int nIndex);
    void SetTimerPlanSun();
    void SetTimerPlanMon();
    void SetTimerPlanTue();
    void SetTimerPlanWed();
    void SetTimerPlanThu();
    void SetTimerPlanFri();
    void SetTimerPlanSat();

private:
    void drawPlans(int dayMask, int sourceDay);
    void openEditor(int day);
    // One channel's plan, copied out of the record and back in.
    ChannelRecordPlan channelPlan(int channel) const;
    void storeChannelPlan(int channel, const ChannelRecordPlan& plan);

    RecordPlanData record_{};
    int current_ = -1;
    QComboBox* channels_;
    PlanDlg* bars_[7];
    PushButton* settings_[7];
    TimerSetDlg* editor_;
};

} // namespace vistaconf
