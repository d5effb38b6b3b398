#pragma once

#include "LiveVideoWindow.h"

#include <QPointer>

class RealTimeMonitor;

// The editor's preview grid as the facade's preview tick plays into it.
class PreviewGridPage final : public ILiveMonitorPage
{
public:
    explicit PreviewGridPage(RealTimeMonitor* grid) : m_grid(grid) {}

    bool isClosed() const override;
    int getScreenNum() const override;
    ILiveVideoWindow* getSingleScreen(int number) const override;

private:
    QPointer<RealTimeMonitor> m_grid;
};
