// The day editor of the record plan: six periods with start, end and record types, and the
// weekday boxes that copy the edited day to other days.
#pragma once

#include "ConsoleWidgets.h"
#include "PageRecords.h"

#include <cstdint>

class QCheckBox;
class QTimeEdit;

namespace vistaconf {

class TimerSetDlg : public DropShadowWidget {
    Q_OBJECT
public:
    explicit TimerSetDlg(QWidget* parent);
    void setPlan(int day, const void* data, int size);
    void readPlan();
    void takePlan(void* out, int* mask) const;

    QTimeEdit* startEditor(int period) const { return starts_[period]; }
    QTimeEdit* endEditor(int period) const { return ends_[period]; }
    QCheckBox* typeBox(int period, int column) const { return types_[period][column]; }
    QCheckBox* dayBox(int day) const { return days_[day]; }
    QCheckBox* allBox() const { return all_; }

signals:
    void signalSavePlan(int nDay);

public slots:
    void close_plan();
    void save_plan();
    void ckeck_all(int nState);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int day_ = 0;
    int mask_ = 1;
    RecordTimeSection sections_[6] = {};
    QTimeEdit* starts_[6];
    QTimeEdit* ends_[6];
    QCheckBox* types_[6][3];
    QCheckBox* days_[7];
    QCheckBox* all_;
};

} // namespace vistaconf
