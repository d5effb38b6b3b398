/*
 * Assembles a monitor page from a body and a bottom bar, and switches it between docked and
 * dragged-out form. Playback, split, polling and plan-view calls are handed straight to the body,
 * whose planviewDoubleClicked and pollingSignal come back out as the page's own signals. The
 * m_dragOut flag drives the title band: layoutTitleBar reserves its space and places its controls,
 * paintEvent colours it, and mouseMoveEvent lets the base class react. The m_maximised flag
 * records the full-screen toggle and stops that mouse handling while it is set. The owner switches
 * forms with setDragOutOn and setDragOutOff; the buttons alone do not change m_dragOut.
 */
#include "RealMonitorWidget.h"

#include "LiveViewResources.h"
#include "MonitorWidget.h"
#include "RealTimeMonitor.h"
#include "SingleScreen.h"
#include "Theme.h"
#include "bars/BottomWidget.h"
#include "picturebuttons/PushButton.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

RealMonitorWidget::RealMonitorWidget(QWidget* parent) : DropShadowWidget(parent)
{
    // Runs ahead of the child widgets, because several of them are given resource paths further
    // down.
    liveview::ensureResources();
    setMinimumSize(352, 288);
    setAcceptDrops(true);
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);
    m_centerWidget = new QWidget(this);
    // The style sheet below selects by this object name, so the background applies to this widget
    // alone and is not inherited by the grid inside it. Renaming one without the other drops the
    // colour.
    m_centerWidget->setObjectName(QStringLiteral("center_widget"));
    const QColor back = Theme::instance()->backColor();
    m_centerWidget->setStyleSheet(QStringLiteral("#center_widget{background:rgb(%1,%2,%3);}")
                                      .arg(back.red()).arg(back.green()).arg(back.blue()));
    m_centerWidget->setContentsMargins(0, 0, 0, 0);
    // Expanding in both directions lets the body take up the height that the bottom bar does not
    // need.
    m_centerWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_centerLayout = new QVBoxLayout(m_centerWidget);
    m_centerLayout->setContentsMargins(4, 4, 4, 4);
    m_centerLayout->setSpacing(0);
    m_monitorWidget = new MonitorWidget(m_centerWidget);
    // Hands this page to the grid control, which hides it on entering full screen and shows it
    // again on leaving.
    m_monitorWidget->gridControl()->setPageWindow(this);
    m_centerLayout->addWidget(m_monitorWidget);
    m_bottomWidget = new BottomWidget(this);
    m_mainLayout->addWidget(m_centerWidget);
    m_mainLayout->addWidget(m_bottomWidget);

    // The title controls are children of the page but are in no layout. layoutTitleBar positions
    // the three buttons, while the icon and title keep the fixed geometry set here.
    m_closeButton = new PushButton(this);
    m_closeButton->setPicName(QStringLiteral(":/sysButton/close"));
    m_closeButton->setToolTip(tr("Close"));
    m_maxButton = new PushButton(this);
    m_maxButton->setPicName(QStringLiteral(":/sysButton/max"));
    m_maxButton->setToolTip(tr("Max"));
    m_returnButton = new PushButton(this);
    m_returnButton->setPicName(QStringLiteral(":/sysButton/returntowidget"));
    m_returnButton->setToolTip(tr("Return"));
    m_iconLabel = new QLabel(this);
    // Both labels must fit the 40-pixel band: the icon ends at 5 + 30 = 35 and the title at 5 + 35
    // = 40.
    m_iconLabel->setGeometry(5, 5, 30, 30);
    m_titleLabel = new QLabel(tr("Monitor"), this);
    m_titleLabel->setGeometry(50, 5, 80, 35);
    m_titleLabel->setStyleSheet(QStringLiteral("QLabel{color:white;background:transparent;border:none;}"));
    // A page starts docked, so the band's controls stay hidden until setDragOutOn. The casts give
    // the braced list a single element type, without which the loop would not compile.
    for (QWidget* w : {static_cast<QWidget*>(m_closeButton), static_cast<QWidget*>(m_maxButton),
                       static_cast<QWidget*>(m_returnButton), static_cast<QWidget*>(m_iconLabel),
                       static_cast<QWidget*>(m_titleLabel)})
        w->hide();

    connect(m_closeButton, &QPushButton::clicked, this, &RealMonitorWidget::closeClicked);
    connect(m_maxButton, &QPushButton::clicked, this, &RealMonitorWidget::minAndMaxClicked);
    connect(m_returnButton, &QPushButton::clicked, this, &RealMonitorWidget::returnToParentSlot);
    // Signal-to-signal connections: the page re-emits the body's signals unchanged, so an owner
    // can connect to the page without knowing the body.
    connect(m_monitorWidget, &MonitorWidget::planviewDoubleClicked, this, &RealMonitorWidget::planviewDoubleClicked);
    connect(m_monitorWidget, &MonitorWidget::pollingSignal, this, &RealMonitorWidget::pollingSignal);
    connect(Theme::instance(), &Theme::changedToDefaultSkin, this, &RealMonitorWidget::onSlotChangedSkin);
}

// Nothing is released by hand: the widgets created in the constructor have the page or one of its
// children as parent, and Qt deletes them with it.
RealMonitorWidget::~RealMonitorWidget() = default;

RealTimeMonitor* RealMonitorWidget::gridControl() const { return m_monitorWidget->gridControl(); }
void RealMonitorWidget::closeAllVideo() { m_monitorWidget->closeAllVideo(); }
void RealMonitorWidget::splitScreen(int n) { m_monitorWidget->splitScreen(n); }
int RealMonitorWidget::getScreenNum() const { return m_monitorWidget->getScreenNum(); }

// Returning a SingleScreen as ILiveVideoWindow is a derived-to-base conversion, which needs the
// full class and therefore the SingleScreen.h include.
ILiveVideoWindow* RealMonitorWidget::getSingleScreen(int number) const
{
    return gridControl()->getSingleScreen(number);
}

void RealMonitorWidget::setSelectedWnd(int index) { m_monitorWidget->setSelectedWnd(index); }
void RealMonitorWidget::setPolling(bool on) { m_monitorWidget->setPolling(on); }
bool RealMonitorWidget::isPolling() const { return m_monitorWidget->isPolling(); }
void RealMonitorWidget::captureSelectedWnd() { m_monitorWidget->captureSelectedWnd(); }
void RealMonitorWidget::recordSelectedWnd() { m_monitorWidget->recordSelectedWnd(); }
void RealMonitorWidget::monitorFullScreeSet() { m_monitorWidget->monitorFullScreeSet(); }
void RealMonitorWidget::handleDropText(const QString& text, int x, int y) { m_monitorWidget->handleDropText(text, x, y); }
// Fills the caller's map through the reference; nothing is returned or kept here.
void RealMonitorWidget::getPlayingWndMap(QMap<int, PLAYDATA>& map) const { m_monitorWidget->getPlayingWndMap(map); }
int RealMonitorWidget::getRunningPlanViewId() const { return m_monitorWidget->getRunningPlanViewId(); }
void RealMonitorWidget::setRunningPlanViewId(int id) { m_monitorWidget->setRunningPlanViewId(id); }
int RealMonitorWidget::getCurrentPlanViewId() const { return m_monitorWidget->getCurrentPlanViewId(); }
void RealMonitorWidget::removePlanViewItem(int id) { m_monitorWidget->removePlanViewItem(id); }
void RealMonitorWidget::updatePlanViewItem(int id) { m_monitorWidget->updatePlanViewItem(id); }
void RealMonitorWidget::syncPlanViewItem(int id, bool add) { m_monitorWidget->syncPlanViewItem(id, add); }
void RealMonitorWidget::setPollingStatus(bool on) { m_monitorWidget->setPollingStatus(on); }
void RealMonitorWidget::clickPollingButton() { m_monitorWidget->clickPollingButton(); }
void RealMonitorWidget::applyImageScale() { m_monitorWidget->applyImageScale(); }
void RealMonitorWidget::startResume(int count, const QMap<int, PLAYDATA>& map) { m_monitorWidget->startResume(count, map); }

void RealMonitorWidget::applyCustomSplitFromDb(int planViewId, int customSplitId)
{
    m_monitorWidget->applyCustomSplitFromDb(planViewId, customSplitId);
}

// The page keeps its own copy for monitorId() and passes the number on to the body, so both must
// be set through this method to stay equal.
void RealMonitorWidget::setMonitorId(int n)
{
    m_monitorId = n;
    m_monitorWidget->setMonitorId(n);
}

void RealMonitorWidget::setPageIndex(int n) { m_monitorWidget->setPageIndex(n); }
// The label is the only store for the title. It keeps its text while hidden, so titleText() also
// works for a docked page.
void RealMonitorWidget::setTitleText(const QString& text) { m_titleLabel->setText(text); }
QString RealMonitorWidget::titleText() const { return m_titleLabel->text(); }

// Sets the flag first, because layoutTitleBar reads it. Turning the page into a separate window is
// left to the caller.
void RealMonitorWidget::setDragOutOn()
{
    m_dragOut = true;
    layoutTitleBar();
}

void RealMonitorWidget::setDragOutOff()
{
    m_dragOut = false;
    layoutTitleBar();
}

// Brings the title band in line with m_dragOut. It can be called repeatedly: setDragOutOn,
// setDragOutOff and each resize run it, and it works from the current width every time.
void RealMonitorWidget::layoutTitleBar()
{
    QWidget* items[5] = {m_returnButton, m_maxButton, m_closeButton, m_iconLabel, m_titleLabel};
    if (!m_dragOut) {
        // With no top margin the body moves up over the band's space, so the controls have to be
        // hidden as well.
        m_mainLayout->setContentsMargins(0, 0, 0, 0);
        for (QWidget* w : items)
            w->hide();
        return;
    }
    // Keeps 40 pixels free above the body, the same height that paintEvent fills for the band.
    m_mainLayout->setContentsMargins(0, 40, 0, 0);
    // The title band's picture belongs to the shell's set, loaded by the time a page leaves.
    if (m_iconLabel->pixmap(Qt::ReturnByValue).isNull()) {
        // Loaded only while the label has no picture. If the resource is not available yet, the
        // label stays empty and the next call tries again.
        const QPixmap icon(QStringLiteral(":/toolWidget/yuan-monitor"));
        if (!icon.isNull())
            m_iconLabel->setPixmap(icon.scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    // The buttons are packed from the right edge. With a page 800 wide and buttons 30 wide, close
    // goes to x = 770, max to 740 and return to 710.
    const int W = width();
    m_closeButton->move(W - m_closeButton->width(), 0);
    m_maxButton->move(W - m_closeButton->width() - m_maxButton->width(), 0);
    m_returnButton->move(W - m_closeButton->width() - m_maxButton->width() - m_returnButton->width(), 0);
    for (QWidget* w : items) {
        w->show();
        // The controls overlap the page's other children as plain siblings, so they are raised to
        // stay on top and receive clicks.
        w->raise();
    }
}

// The buttons are not managed by a layout, so without this call they would keep their old x
// positions when the width changes.
void RealMonitorWidget::resizeEvent(QResizeEvent* event)
{
    DropShadowWidget::resizeEvent(event);
    layoutTitleBar();
}

void RealMonitorWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Theme* theme = Theme::instance();
    // The whole page is filled first, so a docked page, or a skin whose picture is null, still
    // gets a defined background.
    p.fillRect(rect(), theme->backColor());
    if (!m_dragOut)
        return;
    if (theme->isDefaultSkin()) {
        p.setPen(QPen(theme->titleColor(), 1, Qt::SolidLine));
        p.setBrush(theme->titleColor());
        p.drawRect(0, 0, width(), 40);
    } else {
        const QPixmap skin = theme->skinPixmap(false);
        // The picture is stretched over the whole page, not just the band; the child widgets then
        // paint on top of it.
        if (!skin.isNull())
            p.drawPixmap(rect(), skin);
    }
}

// The base class sees mouse moves only from a dragged-out page that is not full screen. A docked
// or full-screen page ignores them here.
void RealMonitorWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragOut && !m_maximised)
        DropShadowWidget::mouseMoveEvent(event);
}

// Toggles on m_maximised instead of asking the window for its state, so the flag has to be reset
// wherever the page leaves this form. The button shows the action that the next click will
// perform.
void RealMonitorWidget::minAndMaxClicked()
{
    const bool defaultSkin = Theme::instance()->isDefaultSkin();
    if (!m_maximised) {
        // Set before showFullScreen, so that events raised by the change already see the new
        // state.
        m_maximised = true;
        m_maxButton->setPicName(defaultSkin ? QStringLiteral(":/sysButton/restore") : QStringLiteral(":/skin_sysButton/restore"));
        m_maxButton->setToolTip(tr("Restore"));
        showFullScreen();
    } else {
        m_maxButton->setPicName(defaultSkin ? QStringLiteral(":/sysButton/max") : QStringLiteral(":/skin_sysButton/max"));
        m_maxButton->setToolTip(tr("Max"));
        m_maximised = false;
        showNormal();
    }
}

void RealMonitorWidget::closeClicked()
{
    m_maximised = false;
    m_maxButton->setPicName(QStringLiteral(":/sysButton/max"));
    m_maxButton->setToolTip(tr("Max"));
    // Emitted before close(), so directly connected receivers run while the page has not yet been
    // closed. The m_closed flag is not touched here; the owner sets it through setClosed.
    emit closeWindow();
    close();
}

// Only resets the maximise state and reports the request. The band stays until the receiver of
// returnToWidget calls setDragOutOff.
void RealMonitorWidget::returnToParentSlot()
{
    m_maximised = false;
    m_maxButton->setPicName(QStringLiteral(":/sysButton/max"));
    m_maxButton->setToolTip(tr("Max"));
    emit returnToWidget();
}

// True selects pictures under :/sysButton and false those under :/skin_sysButton, following the
// skin reported by the theme's signal.
void RealMonitorWidget::onSlotChangedSkin(bool defaultSkin)
{
    m_returnButton->setPicName(defaultSkin ? QStringLiteral(":/sysButton/returntowidget") : QStringLiteral(":/skin_sysButton/dragreturn"));
    m_maxButton->setPicName(defaultSkin ? QStringLiteral(":/sysButton/max") : QStringLiteral(":/skin_sysButton/max"));
}
