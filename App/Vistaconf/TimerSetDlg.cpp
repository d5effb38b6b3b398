#include "TimerSetDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cstring>

namespace vistaconf {

namespace {

// Type flags of the columns Regular, Md, Alarm.
const int kTypeFlags[3] = {4, 1, 2};

} // namespace

TimerSetDlg::TimerSetDlg(QWidget* parent) : DropShadowWidget(parent, true)
{
    setFixedSize(580, 340);
    setModal(true);
    auto* title = new QHBoxLayout();
    title->addStretch();
    title->addWidget(new QLabel(tr("Rec Plan"), this));
    title->addStretch();
    auto* close = new PushButton(this);
    close->setPicName(":/Vistaconf/exit");
    title->addWidget(close, 0, Qt::AlignTop);

    auto* grid = new QGridLayout();
    grid->setSpacing(10);
    grid->setContentsMargins(40, 10, 5, 0);
    const QString heads[] = {tr("Regular"), tr("Md"), tr("Alarm")};
    for (int c = 0; c < 3; ++c)
        grid->addWidget(new QLabel(heads[c], this), 0, 4 + c, Qt::AlignCenter);
    for (int p = 0; p < 6; ++p) {
        grid->addWidget(new QLabel(tr("Period%1").arg(p + 1), this), p + 1, 0);
        starts_[p] = new QTimeEdit(this);
        ends_[p] = new QTimeEdit(this);
        for (QTimeEdit* editor : {starts_[p], ends_[p]}) {
            editor->setDisplayFormat("hh:mm:ss");
            editor->setStyleSheet("QTimeEdit{ border:1px solid #bbbbbb; }");
        }
        auto* dash = new ColorLabel(this);
        dash->setFixedSize(8, 1);
        dash->setColor(0xFF000000);
        grid->addWidget(starts_[p], p + 1, 1);
        grid->addWidget(dash, p + 1, 2);
        grid->addWidget(ends_[p], p + 1, 3);
        for (int c = 0; c < 3; ++c) {
            types_[p][c] = new QCheckBox(this);
            types_[p][c]->setStyleSheet(kCheckStyle);
            grid->addWidget(types_[p][c], p + 1, 4 + c, Qt::AlignCenter);
        }
    }

    auto* dayRow = new QHBoxLayout();
    dayRow->setContentsMargins(40, 40, 5, 0);
    all_ = new QCheckBox(tr("All"), this);
    all_->setStyleSheet(kCheckStyle);
    dayRow->addWidget(all_);
    const QString dayNames[] = {tr("SUN"), tr("MON"), tr("TUE"), tr("WED"), tr("THU"), tr("FRI"), tr("SAT")};
    for (int d = 0; d < 7; ++d) {
        days_[d] = new QCheckBox(dayNames[d], this);
        days_[d]->setStyleSheet(kCheckStyle);
        dayRow->addWidget(days_[d]);
    }

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    buttons->setContentsMargins(0, 10, 15, 10);
    buttons->addStretch();
    auto* save = new QPushButton(tr("Save"), this);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    for (QPushButton* button : {save, cancel}) {
        button->setFixedSize(80, 23);
        button->setStyleSheet(kButtonStyle);
        buttons->addWidget(button);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 5, 0, 5);
    layout->addLayout(title);
    layout->addLayout(grid);
    layout->addLayout(dayRow);
    layout->addLayout(buttons);

    connect(close, &PushButton::clicked, this, &TimerSetDlg::close_plan);
    connect(save, &QPushButton::clicked, this, &TimerSetDlg::save_plan);
    connect(cancel, &QPushButton::clicked, this, &TimerSetDlg::close_plan);
    connect(all_, &QCheckBox::stateChanged, this, &TimerSetDlg::ckeck_all);
}

void TimerSetDlg::setPlan(int day, const void* data, int size)
{
    day_ = day;
    mask_ = 1 << day;
    all_->setChecked(false);
    for (int d = 0; d < 7; ++d) {
        days_[d]->setChecked(d == day);
        days_[d]->setEnabled(d != day);
    }
    if (!data || size != static_cast<int>(sizeof sections_))
        return;
    std::memcpy(sections_, data, sizeof sections_);
    for (int p = 0; p < 6; ++p) {
        const RecordTimeSection& s = sections_[p];
        starts_[p]->setTime(QTime(s.startHour, s.startMinute, s.startSecond));
        ends_[p]->setTime(s.endHour == 24 ? QTime(23, 59, 59) : QTime(s.endHour, s.endMinute, s.endSecond));
        for (int c = 0; c < 3; ++c)
            types_[p][c]->setChecked((s.typeFlags & kTypeFlags[c]) != 0);
    }
}

void TimerSetDlg::readPlan()
{
    mask_ = 1 << day_;
    for (int d = 0; d < 7; ++d)
        if (days_[d]->isChecked())
            mask_ |= 1 << d;
    for (int p = 0; p < 6; ++p) {
        RecordTimeSection& s = sections_[p];
        int flags = 0;
        for (int c = 0; c < 3; ++c)
            if (types_[p][c]->isChecked())
                flags += kTypeFlags[c];
        s.typeFlags = flags;
        if (flags == 0)
            continue;
        const QTime start = starts_[p]->time();
        const QTime end = ends_[p]->time();
        s.startHour = start.hour();
        s.startMinute = start.minute();
        s.startSecond = start.second();
        if (end == QTime(23, 59, 59)) {
            s.endHour = 24;
            s.endMinute = 0;
            s.endSecond = 0;
        } else {
            s.endHour = end.hour();
            s.endMinute = end.minute();
            s.endSecond = end.second();
        }
    }
}

void TimerSetDlg::takePlan(void* out, int* mask) const
{
    if (out)
        std::memcpy(out, sections_, sizeof sections_);
    if (mask)
        *mask = mask_;
}

void TimerSetDlg::close_plan()
{
    close();
}

void TimerSetDlg::save_plan()
{
    readPlan();
    emit signalSavePlan(day_);
    close();
}

void TimerSetDlg::ckeck_all(int nState)
{
    for (auto* box : days_)
        if (box->isEnabled())
            box->setChecked(nState != 0);
}

void TimerSetDlg::paintEvent(QPaintEvent* event)
{
    DropShadowWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(QRect(5, 5, width() - 10, 34), QColor("#ECF5FB"));
    painter.fillRect(QRect(5, 39, width() - 10, height() - 44), Qt::white);
    painter.setPen(QColor("#C8C9CC"));
    painter.drawLine(40, 260, width() - 30, 260);
}

} // namespace vistaconf
