// The version page: software version with build date, serial text and the recorder's input
// and output counts. Read only.
#pragma once

#include "IVSDlg.h"
#include "PageRecords.h"

namespace vistaconf {

class VersionDlg : public IVSDlg {
    Q_OBJECT
public:
    VersionDlg(QWidget* parent, int buttons, bool movable);
    void set_config_data(const void* data, int size) override;
    int get_config_data(void* data, int size) override;
    QString valueText(int row) const;

private:
    VersionData record_{};
    QLabel* values_[6];
};

} // namespace vistaconf
