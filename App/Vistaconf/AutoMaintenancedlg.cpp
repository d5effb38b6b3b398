/*
 * Builds a settings page from a schedule box, an hour box and a Reboot button, placed in the
 * content layout that the base dialog supplies. The widgets are made once, in the constructor, and
 * the hour captions are translated there as their box is filled. The two data methods are empty,
 * so what the boxes show comes from the constructor and the user alone.
 */
#include "AutoMaintenancedlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vistaconf {

namespace {

// Each hour a text of its own, so that a translation may write it its own way.
const char* const kHours[24] = {
    QT_TRANSLATE_NOOP("vistaconf::AutoMaintenancedlg", "00:00"),
    QT_TRANSLATE_NOOP("vistaconf::AutoMaintenancedlg", "01:00"),
    QT_TRANSLATE_NOOP("vistaconf::AutoMaintenancedlg", "02:00"),
    QT_TRANSLATE_NOOP("vistaconf::AutoMaintenancedlg", "03:00"),
    QT_TRANSLATE_NOOP("vistaconf::AutoMaintenancedlg", "04:00"),
    QT_TRANSLATE_NOOP("vistaconf::AutoMaintenancedlg", "05:00"),
    QT_TRANSLATE_NOOP("vistaconf::AutoMaintenancedlg", "06:00"),
    QT_TRANSLATE_NOOP("vistaconf::AutoMaintenancedlg", "07:00"),
    QT_TRANSLATE_NOOP("vistaconf::AutoMaintenancedlg", "08:00"),
    QT_TRANSLATE_NOOP("vistaconf::AutoMaintenancedlg", "09:00"),
    QT_TRANSLATE_NOOP("vistaconf::AutoMaintenancedlg", "10:00"),
    QT_TRANSLATE_NOOP("vistaconf::AutoMaintenancedlg", "11:00"),
    QT_TRANSLATE_NOOP("vistaconf::AutoMaintenancedlg", "12:00"),
    QT_TRANSLATE_NOOP("vistaconf::AutoMaintenancedlg", "13:00"),
    QT_TRANSLATE_NOOP("vistaconf::AutoMaintenancedlg", "14:00"),
    QT_TRANSLATE_NOOP("vistaconf::AutoMaintenancedlg", "15:00"),
    QT_TRANSLATE_NOOP("vistaconf::AutoMaintenancedlg", "16:00"),
    QT_TRANSLATE_NOOP("vistaconf::AutoMaintenancedlg", "17:00"),
    QT_TRANSLATE_NOOP("vistaconf::AutoMaintenancedlg", "18:00"),
    QT_TRANSLATE_NOOP("vistaconf::AutoMaintenancedlg", "19:00"),
    QT_TRANSLATE_NOOP("vistaconf::AutoMaintenancedlg", "20:00"),
    QT_TRANSLATE_NOOP("vistaconf::AutoMaintenancedlg", "21:00"),
    QT_TRANSLATE_NOOP("vistaconf::AutoMaintenancedlg", "22:00"),
    QT_TRANSLATE_NOOP("vistaconf::AutoMaintenancedlg", "23:00"),
};

} // namespace

AutoMaintenancedlg::AutoMaintenancedlg(QWidget* parent, int buttons, bool movable) : IVSDlg(parent, buttons, movable)
{
    // The grid is made without a parent and belongs to the dialog once it is added to
    // contentLayout() at the end.
    auto* grid = new QGridLayout();
    grid->setContentsMargins(100, 40, 200, 40);
    grid->setSpacing(20);
    schedule_ = new QComboBox(this);
    schedule_->setStyleSheet(kComboStyle);
    // The position carries the meaning: 0 is never, 1 is every day, and 2 to 8 are Sunday to
    // Saturday.
    schedule_->addItems({tr("Never"), tr("Everyday"), tr("Every Sunday"), tr("Every Monday"), tr("Every Tuesday"),
                         tr("Every Wednesday"), tr("Every Thursday"), tr("Every Friday"), tr("Every Saturday")});
    hour_ = new QComboBox(this);
    hour_->setStyleSheet(kComboStyle);
    // QT_TRANSLATE_NOOP only marks the texts for extraction, and tr() looks them up here. The
    // context named in the table has to match this class, or the lookup falls back to the source
    // text.
    for (const char* hour : kHours)
        hour_->addItem(tr(hour));
    // The index equals the hour, so 2 preselects 02:00.
    hour_->setCurrentIndex(2);
    grid->addWidget(new QLabel(tr("Auto-Reboot System"), this), 0, 0);
    grid->addWidget(schedule_, 0, 1);
    grid->addWidget(new QLabel(tr("At"), this), 1, 0);
    grid->addWidget(hour_, 1, 1);

    auto* rebootRow = new QHBoxLayout();
    rebootRow->setContentsMargins(200, 0, 0, 0);
    auto* reboot = new QPushButton(tr("Reboot"), this);
    reboot->setFixedSize(80, 23);
    reboot->setStyleSheet(kButtonStyle);
    rebootRow->addWidget(reboot);
    // The stretch takes the spare width, which keeps the button next to the left margin.
    rebootRow->addStretch();

    contentLayout()->addLayout(grid);
    contentLayout()->addLayout(rebootRow);
}

void AutoMaintenancedlg::set_config_data(const void*, int) {}

// Leaves the buffer untouched. Zero is also what EncodeDlg::get_config_data returns when it has
// written nothing.
int AutoMaintenancedlg::get_config_data(void*, int)
{
    return 0;
}

} // namespace vistaconf
