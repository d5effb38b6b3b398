#include "VersionDlg.h"

#include "IVSDevice.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <cstring>

namespace vistaconf {

VersionDlg::VersionDlg(QWidget* parent, int buttons, bool movable) : IVSDlg(parent, buttons, movable)
{
    auto* grid = new QGridLayout();
    grid->setContentsMargins(80, 40, 40, 40);
    grid->setSpacing(20);
    const QString captions[] = {tr("Software Version"), tr("SN"), tr("Video In"), tr("Audio In"), tr("Alarm In"),
                                tr("Alarm Out")};
    for (int row = 0; row < 6; ++row) {
        grid->addWidget(new QLabel(captions[row], this), row, 0);
        values_[row] = new QLabel(this);
        grid->addWidget(values_[row], row, 1);
    }
    contentLayout()->addLayout(grid);
}

void VersionDlg::set_config_data(const void* data, int size)
{
    if (!data || size != static_cast<int>(sizeof record_))
        return;
    std::memcpy(&record_, data, sizeof record_);
    values_[0]->setText(QString::fromUtf8(FieldText(record_.version, sizeof record_.version)));
    values_[1]->setText(QString::fromUtf8(FieldText(record_.serial, sizeof record_.serial)));
    values_[2]->setText(QString::number(record_.videoInputs));
    values_[3]->setText(QString::number(record_.audioInputs));
    values_[4]->setText(QString::number(record_.alarmInputs));
    values_[5]->setText(QString::number(record_.alarmOutputs));
}

int VersionDlg::get_config_data(void*, int)
{
    return 0;
}

QString VersionDlg::valueText(int row) const
{
    return row >= 0 && row < 6 ? values_[row]->text() : QString();
}

} // namespace vistaconf
