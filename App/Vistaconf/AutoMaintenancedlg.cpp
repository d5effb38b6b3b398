#include "AutoMaintenancedlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vistaconf {

AutoMaintenancedlg::AutoMaintenancedlg(QWidget* parent, int buttons, bool movable) : IVSDlg(parent, buttons, movable)
{
    auto* grid = new QGridLayout();
    grid->setContentsMargins(80, 40, 200, 0);
    grid->setSpacing(20);
    schedule_ = new QComboBox(this);
    schedule_->setStyleSheet(kComboStyle);
    schedule_->addItems({tr("Never"), tr("Everyday"), tr("Every Sunday"), tr("Every Monday"), tr("Every Tuesday"),
                         tr("Every Wednesday"), tr("Every Thursday"), tr("Every Friday"), tr("Every Saturday")});
    hour_ = new QComboBox(this);
    hour_->setStyleSheet(kComboStyle);
    for (int h = 0; h < 24; ++h)
        hour_->addItem(QString("%1:00").arg(h, 2, 10, QChar('0')));
    hour_->setCurrentIndex(2);
    auto* reboot = new QPushButton(tr("Reboot"), this);
    reboot->setFixedSize(80, 23);
    reboot->setStyleSheet(kButtonStyle);
    grid->addWidget(new QLabel(tr("Auto Reboot"), this), 0, 0);
    grid->addWidget(schedule_, 0, 1);
    grid->addWidget(hour_, 0, 2);
    grid->addWidget(reboot, 1, 1);
    contentLayout()->addLayout(grid);
}

void AutoMaintenancedlg::set_config_data(const void*, int) {}

int AutoMaintenancedlg::get_config_data(void*, int)
{
    return 0;
}

} // namespace vistaconf
