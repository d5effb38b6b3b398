#include "PreviewGridPage.h"

#include "RealTimeMonitor.h"
#include "SingleScreen.h"

bool PreviewGridPage::isClosed() const { return !m_grid; }
int PreviewGridPage::getScreenNum() const { return m_grid ? m_grid->getScreenNum() : 0; }

ILiveVideoWindow* PreviewGridPage::getSingleScreen(int number) const
{
    return m_grid ? m_grid->getSingleScreen(number) : nullptr;
}
