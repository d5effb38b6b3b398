#include "MonitorWidget.h"

#include "PtzOperateWidget.h"
#include "RealTimeMonitor.h"
#include "RealTimeScreen.h"
#include "RealVideoWidget.h"
#include "Theme.h"
#include "WndSplitLayouts.h"
#include "split/SqlWndSplitDatabase.h"
#include "tabwidget/TabWidget.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

RightToolWidget::RightToolWidget(QWidget* parent) : QWidget(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

MonitorWidget::MonitorWidget(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setHandleWidth(5);
    m_splitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    const QColor back = Theme::instance()->backColor();
    m_splitter->setStyleSheet(QStringLiteral("QSplitter::handle{background:rgb(%1,%2,%3);}")
                                  .arg(back.red()).arg(back.green()).arg(back.blue()));
    m_monitor = new RealTimeMonitor(this);
    m_rightTool = new RightToolWidget(this);
    m_rightTool->setFixedWidth(210);
    m_tabWidget = new TabWidget(m_rightTool);
    QFont tabFont(QStringLiteral("Arial"));
    tabFont.setPixelSize(12);
    m_tabWidget->setFont(tabFont);
    m_rightLayout = new QHBoxLayout(m_rightTool);
    m_rightLayout->setContentsMargins(0, 0, 0, 0);
    m_rightLayout->addWidget(m_tabWidget);
    m_devicePanel = new RealVideoWidget(this);
    m_tabWidget->addTabSized(m_devicePanel, tr("Video"), QSize(105, 30));
    m_ptzPanel = new PtzOperateWidget(this);
    m_tabWidget->addTabSized(m_ptzPanel, tr("PTZ"), QSize(105, 30));
    m_splitter->addWidget(m_monitor);
    m_splitter->addWidget(m_rightTool);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    for (int i = 0; i < m_splitter->count(); ++i)
        m_splitter->handle(i)->setEnabled(false);
    m_layout->addWidget(m_splitter);

    connect(m_monitor, &RealTimeMonitor::isPlayingMsg, m_devicePanel, &RealVideoWidget::slotWasWndPlay);
    connect(m_monitor, &RealTimeMonitor::pollingSignal, this, &MonitorWidget::pollingSignal);
    connect(m_devicePanel, &RealVideoWidget::play, m_monitor, &RealTimeMonitor::play);
    connect(m_devicePanel, &RealVideoWidget::signalGetPlayState, m_monitor, &RealTimeMonitor::signalGetPlayState,
            Qt::DirectConnection);
    connect(m_devicePanel, &RealVideoWidget::selectChannel, m_monitor, &RealTimeMonitor::selectChannel,
            Qt::DirectConnection);
    connect(m_devicePanel, &RealVideoWidget::rightKeyPlay, m_monitor, &RealTimeMonitor::rightKeyPlay);
    connect(m_monitor, &RealTimeMonitor::presetPointMsg, m_ptzPanel, &PtzOperateWidget::presetPointMsg);
    connect(m_ptzPanel, &PtzOperateWidget::showPTZ, m_monitor, &RealTimeMonitor::showPTZ);
}

void MonitorWidget::closeAllVideo() { m_monitor->closeAllVideo(); }
void MonitorWidget::splitScreen(int n) { m_monitor->splitScreen(n); }
int MonitorWidget::getScreenNum() const { return m_monitor->getScreenNum(); }
void MonitorWidget::setSelectedWnd(int index) { m_monitor->setSelectedWnd(index); }
void MonitorWidget::setPolling(bool on) { m_monitor->setPolling(on); }
bool MonitorWidget::isPolling() const { return m_monitor->isPolling(); }
void MonitorWidget::captureSelectedWnd() { m_monitor->captureSelectedWnd(); }
void MonitorWidget::recordSelectedWnd() { m_monitor->recordSelectedWnd(); }
void MonitorWidget::monitorFullScreeSet() { m_monitor->monitorFullScreeSet(); }
void MonitorWidget::handleDropText(const QString& text, int x, int y) { m_monitor->handleDropText(text, x, y); }
void MonitorWidget::getPlayingWndMap(QMap<int, PLAYDATA>& map) const { m_monitor->getPlayingWndMap(map); }
int MonitorWidget::getRunningPlanViewId() const { return m_monitor->getRunningPlanViewId(); }
void MonitorWidget::setRunningPlanViewId(int id) { m_monitor->setRunningPlanViewId(id); }
int MonitorWidget::getCurrentPlanViewId() const { return m_monitor->getCurrentPlanViewId(); }
void MonitorWidget::removePlanViewItem(int id) { m_monitor->removePlanViewItem(id); }
void MonitorWidget::updatePlanViewItem(int id) { m_monitor->updatePlanViewItem(id); }
void MonitorWidget::syncPlanViewItem(int id, bool add) { m_monitor->syncPlanViewItem(id, add); }
void MonitorWidget::setPollingStatus(bool on) { m_monitor->setPollingStatus(on); }
void MonitorWidget::clickPollingButton() { m_monitor->clickPollingButton(); }
void MonitorWidget::applyImageScale() { m_monitor->applyImageScale(); }
void MonitorWidget::startResume(int count, const QMap<int, PLAYDATA>& map) { m_monitor->startResume(count, map); }

void MonitorWidget::applyCustomSplitFromDb(int planViewId, int customSplitId)
{
    WndSplit key;
    key.page = planViewId + 10000;
    key.pid = customSplitId;
    WndSplit* found = nullptr;
    int count = 0;
    SqlWndSplitDatabase* db = SqlWndSplitDatabase::instance();
    db->queryWndSplits(key, &found, &count);
    WndSplit split;
    const bool stored = found && count > 0;
    if (stored)
        split = found[0];
    db->freeWndSplits(found, count);
    if (!stored || !liveview::isValidSplit(split)) {
        // Never an all-zero split: the plan view keeps the standard split of its count.
        const int n = liveview::standardWindowCounts().contains(customSplitId) ? customSplitId : m_monitor->getScreenNum();
        qWarning() << "Plan view" << planViewId << "has no usable stored split" << customSplitId
                   << "- the standard split of" << n << "windows is used";
        m_monitor->splitScreen(qMax(1, n));
        return;
    }
    m_monitor->onSlotApplyCustomWndSplitFunc(split);
}

void MonitorWidget::setMonitorId(int n) { m_monitor->setMonitorId(n); }

void MonitorWidget::setPageIndex(int n)
{
    m_monitor->setPageIndex(n);
    m_devicePanel->setPageIndex(n);
    m_ptzPanel->setPageIndex(n);
}
