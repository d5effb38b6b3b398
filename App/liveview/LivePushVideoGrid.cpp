#include "LivePushVideoGrid.h"

#include "RealTimeMonitor.h"
#include "alarm/PushVideoParts.h"

#include <QVBoxLayout>

namespace {

class LivePushVideoGrid final : public PushVideoGrid
{
public:
    explicit LivePushVideoGrid(QWidget* parent) : PushVideoGrid(parent), m_monitor(new RealTimeMonitor(this))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_monitor);
        // The window asks the grid to play; the control's own request plays in its current
        // window and moves on to the next.
        connect(this, &PushVideoGrid::signalPvplay, m_monitor, &RealTimeMonitor::signalPvplay);
    }
    void resetSplitWnd(int n) override { m_monitor->resetSplitWnd(n); }
    void setPushVideoMode() override { m_monitor->setPushVideoMode(); }
    void closeAllVideo() override { m_monitor->closeAllVideo(); }

private:
    RealTimeMonitor* m_monitor;
};

} // namespace

void installLivePushVideoGrid()
{
    PushVideoGrid::setFactory([](QWidget* parent) -> PushVideoGrid* { return new LivePushVideoGrid(parent); });
}
