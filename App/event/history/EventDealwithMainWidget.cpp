/*
 * Builds the history page and passes searches from the panel on the right to the table on the
 * left. The page has two states: docked, where it shows just its content, and dragged out, where
 * it gets a title strip of 40 pixels with its own buttons. The m_draggedOut flag steers margins,
 * title widgets, painting and mouse moves alike. Closing and returning are only announced by
 * signals, so the receiver has to act on them.
 */
#include "EventDealwithMainWidget.h"

#include "LeftEventListWidget.h"
#include "RightEventTypeWidget.h"
#include "Theme.h"
#include "picturebuttons/PushButton.h"
#include "resources/EventResources.h"

#include <QDate>
#include <QLabel>
#include <QPainter>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

EventDealwithMainWidget::EventDealwithMainWidget(QWidget* parent) : DropShadowWidget(parent)
{
    initEventResources();
    setMinimumSize(352, 288);
    m_icon = new QLabel(this);
    m_icon->setGeometry(5, 5, 30, 30);
    // Tested for null first, because scaling a null pixmap makes Qt print a warning.
    const QPixmap icon(QStringLiteral(":/toolWidget/yuan-eventpro"));
    if (!icon.isNull())
        m_icon->setPixmap(icon.scaled(30, 30));
    m_title = new QLabel(tr("History"), this);
    m_title->setGeometry(50, 5, 110, 35);
    m_title->setStyleSheet(QStringLiteral("QLabel{color:white;}"));
    m_return = new PushButton(this);
    m_return->setPicName(QStringLiteral(":/sysButton/returntowidget"));
    m_return->setToolTip(tr("Return"));
    m_max = new PushButton(this);
    m_max->setPicName(QStringLiteral(":/sysButton/max"));
    m_max->setToolTip(tr("Max"));
    m_close = new PushButton(this);
    m_close->setPicName(QStringLiteral(":/sysButton/close"));
    m_close->setToolTip(tr("Close"));

    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(5, 54, 5, 5);
    auto* content = new QWidget(this);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setSpacing(0);
    contentLayout->setContentsMargins(3, 3, 3, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, content);
    splitter->setHandleWidth(6);
    const QColor back = Theme::instance()->backColor();
    splitter->setStyleSheet(QStringLiteral("QSplitter{ background:%1; }QSplitter::handle{ background:%1; }").arg(back.name()));
    auto* stack = new QStackedWidget(splitter);
    m_table = new LeftEventListWidget(stack);
    stack->addWidget(m_table);
    m_panel = new RightEventTypeWidget(splitter);
    // With its width fixed, the panel keeps 230 pixels and the table takes up any change in the
    // page's width.
    m_panel->setFixedWidth(230);
    splitter->addWidget(stack);
    splitter->addWidget(m_panel);
    contentLayout->addWidget(splitter);
    m_layout->addWidget(content);

    connect(m_close, &QPushButton::clicked, this, &EventDealwithMainWidget::closeClicked);
    connect(m_max, &QPushButton::clicked, this, &EventDealwithMainWidget::minAndMaxClicked);
    connect(m_return, &QPushButton::clicked, this, &EventDealwithMainWidget::returnToParentSlot);
    connect(m_panel, &RightEventTypeWidget::goSearchLog, this, &EventDealwithMainWidget::onSlotGotoSearch);
    // Joined signal to signal: the page passes the table's request on without a slot between.
    connect(m_table, &LeftEventListWidget::signalTurntoHandlePage, this, &EventDealwithMainWidget::signalTurntoHandlePage);
    connect(Theme::instance(), &Theme::changedToDefaultSkin, this, &EventDealwithMainWidget::onSlotChangedSkin);
    // Starts the page docked. This replaces the margins set above and hides the title widgets, so
    // it has to come after the layout and the buttons exist.
    setDragOutOff();
}

// Searches from 00:00:00 to 23:59:59 of the current date. The panel's ticks are cleared before its
// channels are read, so the search uses what the panel reports after clearing, not an earlier
// choice of the user.
void EventDealwithMainWidget::searchTodayEvents()
{
    m_panel->clearCheckedChannels();
    SearchEventInfo cond;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    cond.startTime = today + QStringLiteral(" 00:00:00");
    cond.endTime = today + QStringLiteral(" 23:59:59");
    cond.alarmType = 0;
    cond.dealResult = -1;
    for (const svc::ChannelRecord& c : m_panel->checkedChannels())
        cond.channels.append(qMakePair(c.myDevice, c.waynum));
    m_table->onClickedSearchLog(cond);
}

// Empties the table and reloads the device tree, but starts no new search.
void EventDealwithMainWidget::resetSearch()
{
    m_table->clearList();
    m_panel->reloadDeviceTree();
}

void EventDealwithMainWidget::onSlotGotoSearch(const SearchEventInfo& cond)
{
    m_table->onClickedSearchLog(cond);
}

// The top margin of 40 keeps the content below the title strip, whose height in paintEvent is the
// same 40; change both together.
void EventDealwithMainWidget::setDragOutOn()
{
    m_draggedOut = true;
    m_layout->setContentsMargins(0, 40, 0, 0);
    placeTitle();
}

void EventDealwithMainWidget::setDragOutOff()
{
    m_draggedOut = false;
    m_layout->setContentsMargins(0, 0, 0, 0);
    placeTitle();
}

// Shows or hides the title widgets and sets the buttons from the right edge inwards. With a page
// 800 wide and buttons of 40, close stands at 760, max at 720 and return at 680. The places depend
// on the page's width, so resizeEvent calls this again.
void EventDealwithMainWidget::placeTitle()
{
    for (QWidget* w : {static_cast<QWidget*>(m_icon), static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_return),
                       static_cast<QWidget*>(m_max), static_cast<QWidget*>(m_close)})
        w->setVisible(m_draggedOut);
    const int x = width() - m_close->width();
    m_close->move(x, 0);
    m_max->move(x - m_max->width(), 0);
    m_return->move(x - m_max->width() - m_return->width(), 0);
}

// Puts the flag and the max button back to their starting state for the next showing. The window
// itself is neither closed nor taken out of full screen here; that is left to the receiver of
// closeWindow.
void EventDealwithMainWidget::closeClicked()
{
    m_fullScreen = false;
    m_max->setPicName(QStringLiteral(":/sysButton/max"));
    m_max->setToolTip(tr("Max"));
    emit closeWindow();
}

void EventDealwithMainWidget::returnToParentSlot()
{
    m_fullScreen = false;
    m_max->setPicName(QStringLiteral(":/sysButton/max"));
    m_max->setToolTip(tr("Max"));
    emit returnToWidget();
}

// Goes by m_fullScreen, not by the real window state, so code that changes the window state
// elsewhere must keep the flag in step.
void EventDealwithMainWidget::minAndMaxClicked()
{
    const bool defaultSkin = Theme::instance()->isDefaultSkin();
    if (m_fullScreen) {
        showNormal();
        m_max->setPicName(defaultSkin ? QStringLiteral(":/sysButton/max") : QStringLiteral(":/skin_sysButton/max"));
        m_max->setToolTip(tr("Max"));
        m_fullScreen = false;
    } else {
        showFullScreen();
        m_max->setPicName(defaultSkin ? QStringLiteral(":/sysButton/restore") : QStringLiteral(":/skin_sysButton/restore"));
        m_max->setToolTip(tr("Restore"));
        m_fullScreen = true;
    }
}

// Swaps button pictures and nothing more; paintEvent asks the theme for its colours and pixmap at
// each paint.
void EventDealwithMainWidget::onSlotChangedSkin(bool defaultSkin)
{
    m_return->setPicName(defaultSkin ? QStringLiteral(":/sysButton/returntowidget") : QStringLiteral(":/skin_sysButton/dragreturn"));
    m_max->setPicName(defaultSkin ? QStringLiteral(":/sysButton/max") : QStringLiteral(":/skin_sysButton/max"));
}

// Docked, the page is done after the plain background. Dragged out, the default skin adds the
// title strip, while another skin stretches its pixmap over the whole page. Without a pixmap the
// background colour stays.
void EventDealwithMainWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Theme* theme = Theme::instance();
    painter.fillRect(rect(), theme->backColor());
    if (!m_draggedOut)
        return;
    if (theme->isDefaultSkin())
        painter.fillRect(QRect(0, 0, width(), 40), theme->titleColor());
    else if (!theme->skinPixmap(false).isNull())
        painter.drawPixmap(rect(), theme->skinPixmap(false));
}

void EventDealwithMainWidget::resizeEvent(QResizeEvent* event)
{
    DropShadowWidget::resizeEvent(event);
    placeTitle();
}

// The base class gets mouse moves just while the page is dragged out and not full screen; in the
// other states they are dropped, so its handling can't act on a docked page.
void EventDealwithMainWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_draggedOut && !m_fullScreen)
        DropShadowWidget::mouseMoveEvent(event);
}
