// The maintenance page: a reboot schedule and a Reboot button. The tool tree has no entry for
// it, and it exchanges nothing with the recorder.
#pragma once

#include "IVSDlg.h"

class QComboBox;

namespace vistaconf {

class AutoMaintenancedlg : public IVSDlg {
    Q_OBJECT
public:
    AutoMaintenancedlg(QWidget* parent, int buttons, bool movable);
    void set_config_data(const void* data, int size) override;
    int get_config_data(void* data, int size) override;

private:
    QComboBox* schedule_;
    QComboBox* hour_;
};

} // namespace vistaconf
