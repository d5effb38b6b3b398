#include "LiveMonitorPage.h"

#include "RealMonitorWidget.h"

LiveMonitorPage::LiveMonitorPage(RealMonitorWidget* page) : m_page(page) {}

QObject* LiveMonitorPage::monitorObject() { return m_page.data(); }
bool LiveMonitorPage::isPolling() const { return m_page && m_page->isPolling(); }
void LiveMonitorPage::setPolling(bool on) { if (m_page) m_page->setPolling(on); }
void LiveMonitorPage::setPollingStatus(bool on) { if (m_page) m_page->setPollingStatus(on); }
void LiveMonitorPage::clickPollingButton() { if (m_page) m_page->clickPollingButton(); }
int LiveMonitorPage::getRunningPlanViewId() const { return m_page ? m_page->getRunningPlanViewId() : 0; }
void LiveMonitorPage::setRunningPlanViewId(int id) { if (m_page) m_page->setRunningPlanViewId(id); }
int LiveMonitorPage::getCurrentPlanViewId() const { return m_page ? m_page->getCurrentPlanViewId() : 0; }
void LiveMonitorPage::removePlanViewItem(int id) { if (m_page) m_page->removePlanViewItem(id); }
void LiveMonitorPage::updatePlanViewItem(int id) { if (m_page) m_page->updatePlanViewItem(id); }
void LiveMonitorPage::syncPlanViewItem(int id, bool add) { if (m_page) m_page->syncPlanViewItem(id, add); }

void LiveMonitorPage::applyCustomSplitFromDb(int planViewId, int customSplitId)
{
    if (m_page)
        m_page->applyCustomSplitFromDb(planViewId, customSplitId);
}

void LiveMonitorPage::splitScreen(int windowCount) { if (m_page) m_page->splitScreen(windowCount); }
void LiveMonitorPage::closeAllVideo() { if (m_page) m_page->closeAllVideo(); }
void LiveMonitorPage::handleDropText(const QString& text, int x, int y) { if (m_page) m_page->handleDropText(text, x, y); }
void LiveMonitorPage::monitorFullScreeSet() { if (m_page) m_page->monitorFullScreeSet(); }
void LiveMonitorPage::captureSelectedWnd() { if (m_page) m_page->captureSelectedWnd(); }
void LiveMonitorPage::recordSelectedWnd() { if (m_page) m_page->recordSelectedWnd(); }
bool LiveMonitorPage::isClosed() const { return !m_page || m_page->isClosed(); }
int LiveMonitorPage::getScreenNum() const { return m_page ? m_page->getScreenNum() : 0; }

ILiveVideoWindow* LiveMonitorPage::getSingleScreen(int number) const
{
    return m_page ? m_page->getSingleScreen(number) : nullptr;
}
