/*
 * Builds the three steps of the event plan page: the channel tree, the alarm-type drawer and the
 * settings of the chosen type. The steps do not call each other here; they report by signals and
 * meet in the transfer station. The drawer sets the current alarm type there, and
 * EventConfigWidget::refresh() reads the current item from it and fills the tabs. All three share
 * a base class that paints the frame and owns a cover which can be laid over the step's controls.
 */
#include "EventPlanSteps.h"

#include "EventDrawer.h"
#include "EventPlanDataTransferStation.h"
#include "LevelAndTimeWidget.h"
#include "LinkVideoWidget.h"
#include "NotificationWidget.h"
#include "devicetree/CSearchTree.h"
#include "picturebuttons/SwitchButton.h"
#include "tabwidget/TabWidget.h"
#include "Theme.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
const char* const kCoverStyle = "QWidget{background-color:rgba(230,230,230,0.4);border-style:solid;border-width:1px;}";

// The scrolled contents of step 2. They paint the step's colour themselves: the drawer's
// groups open and close under them, and a see-through contents widget left the pixels of
// the moved buttons and of the previous page on screen where nothing painted again.
class StepContents : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::instance()->contentColor());
    }
};

// The title is owned by parent, and its colour comes from the QLabel rule in the step's own style
// sheet.
QLabel* stepTitle(const QString& text, const QString& family, QWidget* parent)
{
    auto* title = new QLabel(text, parent);
    QFont font(family);
    font.setPixelSize(12);
    title->setFont(font);
    return title;
}
}  // namespace

// ---- shared frame and cover -----------------------------------------------------------------

EventPlanStep::EventPlanStep(QWidget* parent)
    : QWidget(parent)
{
    // The cover is created before the derived class adds its controls, so it starts at the bottom
    // of the stack. It belongs to no layout. WA_StyledBackground lets this plain widget draw the
    // background of its style sheet.
    m_cover = new QWidget(this);
    m_cover->setAttribute(Qt::WA_StyledBackground);
    m_cover->setStyleSheet(QLatin1String(kCoverStyle));
    m_cover->hide();
}

// Raising is needed because the step's controls were added after the cover and would otherwise lie
// above it. Once on top, the half-transparent cover leaves them readable but takes the mouse
// clicks meant for them.
void EventPlanStep::setMaskVisible(bool visible)
{
    if (visible) {
        m_cover->raise();
        m_cover->show();
    } else {
        m_cover->hide();
        m_cover->lower();
    }
}

// Tells whether the cover is switched on, even while the step itself is not on screen.
bool EventPlanStep::maskVisible() const
{
    return !m_cover->isHidden();
}

void EventPlanStep::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::instance()->contentColor());
    painter.setPen(QColor(128, 128, 128, 127));
    painter.setBrush(Qt::NoBrush);
    // The outline of a rectangle drawn with a one-pixel pen reaches one pixel past its width,
    // hence the - 1: in a step 200 wide the right edge is drawn at x = 199, the last column.
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

// No layout manages the cover, so it is resized by hand, hidden or not. In a step of 200 by 100 it
// measures 199 by 99 and leaves the right and bottom frame lines uncovered.
void EventPlanStep::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_cover->setGeometry(0, 0, width() - 1, height() - 1);
}

// ---- step 1 ---------------------------------------------------------------------------------

SelectChannelWidget::SelectChannelWidget(QWidget* parent)
    : EventPlanStep(parent)
{
    setStyleSheet(QStringLiteral("QLabel{color:#ffffff;}"));
    m_tree = new CSearchTree(this);
    m_tree->setFixedWidth(260);
    m_tree->setDragChannelEnabled(true);
    m_tree->setSkinStyle(2);
    m_tree->refreshTree(6);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->addWidget(stepTitle(tr("1.Select Channel"), QStringLiteral("Arial"), this));
    column->addSpacing(12);
    column->addWidget(m_tree);
    // The tree's signal is passed on as the step's own, so users of this step need not know the
    // tree.
    connect(m_tree, &CSearchTree::signalItemSeleted, this, &SelectChannelWidget::signalItemSeleted);
}

// Clears the tree's current item and leaves the rest of the step as it is.
void SelectChannelWidget::clearSelection()
{
    m_tree->clearCurrentItem();
}

// ---- step 2 ---------------------------------------------------------------------------------

SelectPlanWidget::SelectPlanWidget(QWidget* parent)
    : EventPlanStep(parent)
{
    setStyleSheet(QStringLiteral(
        "QLabel{color:#ffffff;}QCheckBox{color:#ffffff;}"
        "QCheckBox::indicator:unchecked{image:url(:/common/checkbox);}"
        "QCheckBox::indicator:checked{image:url(:/common/checkbox_checked);}"
        "QCheckBox::indicator{subcontrol-origin:margin;subcontrol-position:left center;}"
        "QCheckBox:disabled{background-color:transparent;}"));
    m_filter = new QCheckBox(tr("Subscribed"), this);
    QFont filterFont(QStringLiteral("Arial"));
    filterFont.setPixelSize(14);
    m_filter->setFont(filterFont);
    // Mode 1 makes the drawer a selection list with subscription marks instead of check boxes.
    m_drawer = new EventDrawer(this, 1);

    auto* inner = new StepContents();
    auto* innerColumn = new QVBoxLayout(inner);
    innerColumn->setContentsMargins(0, 0, 0, 0);
    auto* head = new QVBoxLayout();
    head->setContentsMargins(4, 0, 4, 0);
    head->addWidget(stepTitle(tr("2.Select Event"), QStringLiteral("Arial"), inner));
    head->addSpacing(12);
    head->addWidget(m_filter);
    head->addSpacing(12);
    // Filter and drawer were created as children of the step, but adding them to the layouts of
    // inner moves them into inner, so they scroll along with the title.
    innerColumn->addLayout(head);
    innerColumn->addWidget(m_drawer);

    m_scroll = new QScrollArea(this);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Lets the contents follow the viewport's width and grow when groups open; the vertical bar
    // appears once they no longer fit.
    m_scroll->setWidgetResizable(true);
    m_scroll->setContentsMargins(0, 0, 0, 0);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{width:10px;background:#2D3A50;}"
        "QScrollBar::handle:vertical{background:#5e718e;min-height:20px;}"
        "QScrollBar::add-line:vertical{image:url(:/common/down);}QScrollBar::sub-line:vertical{image:url(:/common/up);}"
        "QScrollBar::add-line:vertical:hover{image:url(:/common/down_hover);}"
        "QScrollBar::sub-line:vertical:hover{image:url(:/common/up_hover);}"));
    m_scroll->setWidget(inner);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_scroll);

    connect(m_drawer, &EventDrawer::signalAlarmClicked, this, &SelectPlanWidget::signalAlarmClicked);
    // The check box state goes straight to the drawer: 0 shows all types, the checked state 2 just
    // the subscribed ones.
    connect(m_filter, &QCheckBox::stateChanged, m_drawer, &EventDrawer::SlotShowSubcribedLabel);
}

void SelectPlanWidget::setSubscribedMark(bool subscribed, int alarmType)
{
    m_drawer->setSubscribedMark(subscribed, alarmType);
}

// Scrolls to the top and opens all groups. Buttons hidden by the filter stay hidden, since
// expandAll() shows panels and not buttons.
void SelectPlanWidget::resetScroll()
{
    m_scroll->verticalScrollBar()->setValue(0);
    m_drawer->expandAll();
}

// The filter goes first. If it was on, unchecking it makes the drawer show all its buttons again,
// which resetDrawer() does not do; if it was off, no signal is sent and none is needed.
// resetDrawer() then closes the groups and clears marks and selection.
void SelectPlanWidget::reset()
{
    m_filter->setChecked(false);
    m_drawer->resetDrawer();
}

// ---- step 3 ---------------------------------------------------------------------------------

EventConfigWidget::EventConfigWidget(QWidget* parent)
    : EventPlanStep(parent)
{
    setMinimumWidth(620);
    setStyleSheet(QStringLiteral("QLabel{color:#ffffff;}"));
    m_switch = new SwitchButton(this);
    m_tabs = new TabWidget(this);
    m_notification = new NotificationWidget();
    m_linkVideo = new LinkVideoWidget();
    m_levelAndTime = new LevelAndTimeWidget();
    m_tabs->addTab(m_notification, tr("Notification"));
    m_tabs->addTab(m_linkVideo, tr("Link Video"));
    m_tabs->addTab(m_levelAndTime, tr("Level and Time"));

    auto* content = new QWidget();
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    auto* switchRow = new QHBoxLayout();
    switchRow->setContentsMargins(5, 0, 5, 0);
    switchRow->addWidget(new QLabel(tr("Subcription"), content));
    switchRow->addSpacing(5);
    switchRow->addWidget(m_switch);
    switchRow->addStretch();
    contentColumn->addLayout(switchRow);
    contentColumn->addSpacing(5);
    contentColumn->addWidget(m_tabs);

    auto* placeholder = new QWidget();
    auto* placeholderColumn = new QVBoxLayout(placeholder);
    m_placeholderPicture = new QLabel(placeholder);
    m_placeholderPicture->setPixmap(QPixmap(QStringLiteral(":/eventplanNew/nodata")));
    m_placeholderPicture->setAlignment(Qt::AlignCenter);
    m_placeholderText = new QLabel(tr("Please select a alarm type first"), placeholder);
    QFont textFont(QStringLiteral("微软雅黑"));
    textFont.setPixelSize(14);
    m_placeholderText->setFont(textFont);
    m_placeholderText->setAlignment(Qt::AlignCenter);
    placeholderColumn->addStretch();
    placeholderColumn->addWidget(m_placeholderPicture);
    placeholderColumn->addWidget(m_placeholderText);
    placeholderColumn->addStretch();

    // Page 0 holds the settings and page 1 the placeholder. refresh(), reset() and
    // placeholderShown() use these numbers, so the order of the two addWidget() calls matters. The
    // step starts on the placeholder because no alarm type has been chosen yet.
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(content);
    m_pages->addWidget(placeholder);
    m_pages->setCurrentIndex(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->addWidget(stepTitle(tr("3.Event Config"), QStringLiteral("微软雅黑"), this));
    column->addSpacing(12);
    column->addWidget(m_pages);

    auto* store = EventPlanDataTransferStation::getInstance();
    // A turn of the switch updates m_switchOn and the store's item before changeSwitchState goes
    // out, so a receiver that reads either one finds the new value. Turning off follows the same
    // order.
    connect(m_switch, &SwitchButton::signalturnOn, this, [this, store] {
        m_switchOn = true;
        store->setItemFlag(true, EventPlanDataTransferStation::FieldSubscribed);
        emit changeSwitchState(true);
    });
    connect(m_switch, &SwitchButton::signalturnOff, this, [this, store] {
        m_switchOn = false;
        store->setItemFlag(false, EventPlanDataTransferStation::FieldSubscribed);
        emit changeSwitchState(false);
    });
}

bool EventConfigWidget::placeholderShown() const
{
    return m_pages->currentIndex() == 1;
}

// Sets the flag and the control together, so that the two agree when the state comes from an item
// or a reset and not from the operator.
void EventConfigWidget::showSwitch(bool on)
{
    m_switchOn = on;
    m_switch->setSwitchState(on);
}

// Call this after the store's current channel or type has changed, since nothing here watches the
// store. It returns to the settings page and the first tab, then loads the current item into the
// switch and the three tabs. Without an item the switch goes off and all three tabs are reset, so
// no values of the previous item remain.
void EventConfigWidget::refresh()
{
    m_pages->setCurrentIndex(0);
    m_tabs->setCurrentIndex(0);
    const EventPlanItemPtr item = EventPlanDataTransferStation::getInstance()->currentItem();
    if (!item) {
        showSwitch(false);
        m_notification->resetItem();
        m_linkVideo->resetItem();
        m_levelAndTime->resetItem();
        return;
    }
    showSwitch(item->Subscribed);
    m_notification->loadItem(item);
    m_linkVideo->loadItem(item);
    m_levelAndTime->loadItem(item);
}

// Goes back to the placeholder, which hides the tabs. The next refresh() loads or resets all three
// of them before they are used again.
void EventConfigWidget::reset()
{
    m_pages->setCurrentIndex(1);
    showSwitch(false);
    m_notification->resetItem();
}
