// One day of one channel's record plan as three rows of minute cells (regular, motion,
// alarm), optionally with an hour scale above. Display only.
#pragma once

#include <QRgb>
#include <QWidget>

#include <vector>

namespace vistaconf {

class PlanDlg : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb kBackground = 0xFFD8E8F9;
    static constexpr int kMinutes = 1440;
    PlanDlg(QWidget* parent, bool showScale);

    void clearRow(int row);
    void setSpan(int start, int end, QRgb colour, int row);
    QRgb cell(int row, int minute) const { return cells_[static_cast<size_t>(row * kMinutes + minute)]; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QRgb> cells_;
    bool showScale_;
};

} // namespace vistaconf
