#include "RecordPlanDlg.h"

#include "PlanDlg.h"
#include "TimerSetDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <cstring>

namespace vistaconf {

namespace {

struct RecordType {
    int flag;
    QRgb colour;
};
const RecordType kTypes[3] = {{4, 0xFF00FF00}, {1, 0xFFFFFF00}, {2, 0xFFFF0000}};

} // namespace

RecordPlanDlg::RecordPlanDlg(QWidget* parent, int buttons, bool movable) : IVSDlg(parent, buttons, movable)
{
    auto* grid = new QGridLayout();
    grid->setVerticalSpacing(10);
    grid->setHorizontalSpacing(20);
    grid->setContentsMargins(20, 60, 20, 20);

    auto* head = new QHBoxLayout();
    head->setSpacing(2);
    channels_ = new QComboBox(this);
    channels_->setStyleSheet(kComboStyle);
    head->addWidget(channels_);
    head->addItem(new QSpacerItem(35, 12));
    const QString names[] = {tr("Regular"), tr("Md"), tr("Alarm")};
    for (int i = 0; i < 3; ++i) {
        auto* swatch = new ColorLabel(this);
        swatch->setColor(kTypes[i].colour);
        head->addWidget(swatch);
        head->addWidget(new QLabel(names[i], this));
    }
    head->addStretch();
    grid->addWidget(new QLabel(tr("Channel"), this), 0, 0, Qt::AlignCenter);
    grid->addLayout(head, 0, 1);
    grid->setRowMinimumHeight(1, 4);

    const QString dayNames[] = {tr("Sun"), tr("Mon"), tr("Tue"), tr("Wed"), tr("Thu"), tr("Fri"), tr("Sat")};
    for (int d = 0; d < 7; ++d) {
        auto* label = new QLabel(dayNames[d], this);
        bars_[d] = new PlanDlg(this, d == 0);
        settings_[d] = new PushButton(this);
        settings_[d]->setPicName(":/Vistaconf/setting");
        if (d == 0) {
            // Sunday's label and button sit level with the cells, below the hour scale.
            auto* labelBox = new QVBoxLayout();
            labelBox->addStretch();
            labelBox->addWidget(new QLabel(this));
            labelBox->addWidget(label);
            labelBox->addStretch();
            auto* buttonBox = new QVBoxLayout();
            buttonBox->addStretch();
            buttonBox->addWidget(new QLabel(this));
            buttonBox->addWidget(settings_[d]);
            buttonBox->addStretch();
            grid->addLayout(labelBox, 2, 0);
            grid->addLayout(buttonBox, 2, 2);
        } else {
            grid->addWidget(label, 2 + d, 0);
            grid->addWidget(settings_[d], 2 + d, 2);
        }
        grid->addWidget(bars_[d], 2 + d, 1);
    }
    contentLayout()->addLayout(grid);

    editor_ = new TimerSetDlg(this);
    editor_->hide();

    connect(settings_[0], &PushButton::clicked, this, &RecordPlanDlg::SetTimerPlanSun);
    connect(settings_[1], &PushButton::clicked, this, &RecordPlanDlg::SetTimerPlanMon);
    connect(settings_[2], &PushButton::clicked, this, &RecordPlanDlg::SetTimerPlanTue);
    connect(settings_[3], &PushButton::clicked, this, &RecordPlanDlg::SetTimerPlanWed);
    connect(settings_[4], &PushButton::clicked, this, &RecordPlanDlg::SetTimerPlanThu);
    connect(settings_[5], &PushButton::clicked, this, &RecordPlanDlg::SetTimerPlanFri);
    connect(settings_[6], &PushButton::clicked, this, &RecordPlanDlg::SetTimerPlanSat);
    connect(channels_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &RecordPlanDlg::comboxChannelChanged, Qt::QueuedConnection);
    connect(editor_, &TimerSetDlg::signalSavePlan, this, &RecordPlanDlg::OperatePlan, Qt::QueuedConnection);
    connect(this, &RecordPlanDlg::showPlan, this, &RecordPlanDlg::ShowTimePlan);
}

ChannelRecordPlan RecordPlanDlg::channelPlan(int channel) const
{
    return LoadBlock<ChannelRecordPlan>(record_.plan + channel * sizeof(ChannelRecordPlan));
}

void RecordPlanDlg::storeChannelPlan(int channel, const ChannelRecordPlan& plan)
{
    StoreBlock(record_.plan + channel * sizeof(ChannelRecordPlan), plan);
}

void RecordPlanDlg::set_config_data(const void* data, int size)
{
    if (!data || size != static_cast<int>(sizeof record_))
        return;
    std::memcpy(&record_, data, sizeof record_);
    emit showPlan(0);
}

int RecordPlanDlg::get_config_data(void* data, int size)
{
    if (!data || size != static_cast<int>(sizeof record_))
        return 0;
    std::memcpy(data, &record_, sizeof record_);
    return 1;
}

void RecordPlanDlg::ShowTimePlan(int nIndex)
{
    if (nIndex < 0)
        return;
    current_ = -1;
    channels_->clear();
    const int count = record_.channelCount < 0 ? 0 : qMin(record_.channelCount, kPlanChannels);
    for (int i = 1; i <= count; ++i)
        channels_->addItem(QString::number(i), i);
    if (count > 0)
        channels_->setCurrentIndex(0);
    else
        for (PlanDlg* bar : bars_)
            bar->clearRow(-1);
}

void RecordPlanDlg::comboxChannelChanged(int nIndex)
{
    if (nIndex < 0 || nIndex == current_)
        return;
    current_ = nIndex;
    drawPlans(0x7F, -1);
}

void RecordPlanDlg::drawPlans(int dayMask, int sourceDay)
{
    if (current_ < 0)
        return;
    ChannelRecordPlan plan = channelPlan(current_);
    bool copied = false;
    for (int d = 0; d < 7; ++d) {
        if (!(dayMask & (1 << d)))
            continue;
        if (sourceDay >= 0 && sourceDay <= 6 && d != sourceDay) {
            std::memcpy(plan.days[d], plan.days[sourceDay], sizeof plan.days[d]);
            copied = true;
        }
        bars_[d]->clearRow(-1);
        for (const RecordTimeSection& s : plan.days[d]) {
            // Device values far out of range are not drawn (the bar refuses minutes outside the day).
            const int64_t start64 = int64_t{s.startHour} * 60 + s.startMinute;
            const int64_t end64 = int64_t{s.endHour} * 60 + s.endMinute;
            const int start = start64 < -1 || start64 > PlanDlg::kMinutes ? -1 : static_cast<int>(start64);
            const int end = end64 < -1 || end64 > PlanDlg::kMinutes ? -1 : static_cast<int>(end64);
            for (int r = 0; r < 3; ++r)
                if (s.typeFlags & kTypes[r].flag)
                    bars_[d]->setSpan(start, end, kTypes[r].colour, r);
        }
    }
    if (copied)
        storeChannelPlan(current_, plan);
}

void RecordPlanDlg::openEditor(int day)
{
    if (current_ < 0)
        return;
    const ChannelRecordPlan plan = channelPlan(current_);
    editor_->setPlan(day, plan.days[day], sizeof plan.days[day]);
    editor_->show();
}

void RecordPlanDlg::OperatePlan(int nDay)
{
    if (current_ < 0 || nDay < 0 || nDay > 6)
        return;
    int mask = 0;
    ChannelRecordPlan plan = channelPlan(current_);
    editor_->takePlan(plan.days[nDay], &mask);
    storeChannelPlan(current_, plan);
    drawPlans(mask, nDay);
}

void RecordPlanDlg::SetTimerPlanSun() { openEditor(0); }
void RecordPlanDlg::SetTimerPlanMon() { openEditor(1); }
void RecordPlanDlg::SetTimerPlanTue() { openEditor(2); }
void RecordPlanDlg::SetTimerPlanWed() { openEditor(3); }
void RecordPlanDlg::SetTimerPlanThu() { openEditor(4); }
void RecordPlanDlg::SetTimerPlanFri() { openEditor(5); }
void RecordPlanDlg::SetTimerPlanSat() { openEditor(6); }

} // namespace vistaconf
