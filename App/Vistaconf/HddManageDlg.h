// The disk page: the recorder's disks of both lists with state and space, one disk and one
// operation (format, read-write, read-only, redundant) to choose.
#pragma once

#include "IVSDlg.h"
#include "PageRecords.h"

class QCheckBox;
class QTableWidget;

namespace vistaconf {

class HddManageDlg : public IVSDlg {
    Q_OBJECT
public:
    HddManageDlg(QWidget* parent, int buttons, bool movable);
    void set_config_data(const void* data, int size) override;
    int get_config_data(void* data, int size) override;

    QTableWidget* table() const { return table_; }
    QCheckBox* box(int operation) const { return boxes_[operation]; }
    int selectedRow() const { return selected_; }

private slots:
    void FormatChecked(int state);
    void ReadWriteChecked(int state);
    void ReadOnlyChecked(int state);
    void RedundantChecked(int state);
    void onClickedItem(int row, int column);

private:
    int showDisks();
    void boxChanged(int operation, int state);
    static int listCount(const DiskList& list);

    DiskData record_{};
    int selected_ = -1;
    QTableWidget* table_;
    QCheckBox* boxes_[4];
};

} // namespace vistaconf
