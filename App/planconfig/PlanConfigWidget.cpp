/*
 * Switches between two stacked pages under a control bar: the card wall and the editor. Requests
 * from the cards load the editor and bring it forward; the success signals from CCommon add or
 * refresh the matching card and bring the wall back. Two flags steer the window side: m_dragOut
 * decides whether the title strip and its buttons are shown, and m_max, together with it, whether
 * mouse moves reach the base class. updateTitleBar() turns m_dragOut into margins and positions
 * and must run after each change of the flag or the width, while paintEvent() draws the strip in
 * the space this leaves free.
 */
#include "PlanConfigWidget.h"

#include "CCommon.h"
#include "DeviceNotice.h"
#include "PlanConfigCtrlBar.h"
#include "PlanViewCardWidget.h"
#include "PlanViewSetWidget.h"
#include "Theme.h"
#include "picturebuttons/PushButton.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The one message id ReceiveNoticeSlot() acts on; notices with another id are dropped.
constexpr int kDeviceModified = 402;

// Holds a reference on a notice for as long as the slot reads it.
class NoticeHold
{
public:
    explicit NoticeHold(DEVICENOTICE* notice) : m_notice(notice)
    {
        // The destructor tests the same pointer, so each AddRef() is matched by one Release() on
        // every way out of the slot, and a null notice gets neither.
        if (m_notice)
            m_notice->AddRef();
    }
    ~NoticeHold()
    {
        if (m_notice)
            m_notice->Release();
    }
    // A copy would call Release() without an AddRef() of its own and so give up a reference it
    // never took.
    NoticeHold(const NoticeHold&) = delete;
    NoticeHold& operator=(const NoticeHold&) = delete;

private:
    DEVICENOTICE* m_notice;
};

} // namespace

PlanConfigWidget::PlanConfigWidget(QWidget* parent) : DropShadowWidget(parent)
{
    setMinimumSize(352, 288);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);

    m_titleIcon = new QLabel(this);
    const QPixmap icon(QStringLiteral(":/toolWidget/yuan-doc"));
    if (!icon.isNull())
        m_titleIcon->setPixmap(icon.scaled(30, 30, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_titleIcon->setFixedSize(30, 30);
    m_titleIcon->move(5, 5);
    m_titleIcon->hide();
    m_titleText = new QLabel(tr("Plan Config"), this);
    m_titleText->setStyleSheet(QStringLiteral("QLabel{color:white;}"));
    m_titleText->setFont(QFont());
    m_titleText->setFixedSize(110, 35);
    m_titleText->move(50, 5);
    m_titleText->hide();

    m_closeButton = new PushButton(this);
    m_closeButton->setPicName(QStringLiteral(":/sysButton/close"));
    m_closeButton->setToolTip(tr("Close"));
    m_maxButton = new PushButton(this);
    m_maxButton->setToolTip(tr("Max"));
    m_returnButton = new PushButton(this);
    m_returnButton->setToolTip(tr("Return"));
    m_closeButton->hide();
    m_maxButton->hide();
    m_returnButton->hide();
    // The slot sets pictures on the return and max buttons, so both must exist by now. The close
    // button is not touched by it and keeps the picture set above.
    onSlotChangedSkin(Theme::instance()->isDefaultSkin());

    m_stack = new QStackedWidget(this);
    m_ctrlBar = new PlanConfigCtrlBar(this);
    m_editor = new PlanViewSetWidget(this);
    m_editor->setImageScaleMode(6);
    m_cards = new PlanViewCardWidget(this);
    m_stack->addWidget(m_editor);
    m_stack->addWidget(m_cards);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 5, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_ctrlBar);
    m_layout->addWidget(m_stack);
    // A stacked widget starts on the first page added, here the editor, so the card wall has to be
    // chosen explicitly.
    m_stack->setCurrentWidget(m_cards);
    initConnections();
    updateTitleBar();
}

// Runs after the constructor has created the children, because a connection from a null sender
// would fail. The end of a save is heard from CCommon, while the editor itself is only heard when
// it cancels.
void PlanConfigWidget::initConnections()
{
    CCommon* common = CCommon::GetInstance();
    connect(m_ctrlBar, &PlanConfigCtrlBar::planViewClicked, this, &PlanConfigWidget::showPlanView);
    connect(m_cards, &PlanViewCardWidget::addNewPlanView, this, &PlanConfigWidget::addNewPlanViewSlot);
    connect(m_cards, &PlanViewCardWidget::modifyPlanViewSignal, this, &PlanConfigWidget::showModifyPlanViewSlot);
    connect(common, &CCommon::addNewViewSuccessSignal, this, &PlanConfigWidget::addNewViewSuccessSlot);
    connect(common, &CCommon::modifyPlanviewSuccessSignal, this, &PlanConfigWidget::modifyPlanviewSuccessSlot);
    connect(m_editor, &PlanViewSetWidget::cancel, this, &PlanConfigWidget::cancelPlanViewSlot);
    connect(m_maxButton, &PushButton::clicked, this, &PlanConfigWidget::minAndMaxClicked);
    connect(m_closeButton, &PushButton::clicked, this, &PlanConfigWidget::closeClicked);
    connect(m_returnButton, &PushButton::clicked, this, &PlanConfigWidget::returnToParentSlot);
    common->ConnectNoticeReceiver(this, &PlanConfigWidget::ReceiveNoticeSlot);
    connect(Theme::instance(), &Theme::changedToDefaultSkin, this, &PlanConfigWidget::onSlotChangedSkin);
}

// An editor that is not idle comes back to the front instead of the card wall, so a click on the
// control bar does not hide a plan view that is still being worked on.
void PlanConfigWidget::showPlanView()
{
    if (m_editor->isIdle()) {
        m_stack->setCurrentWidget(m_cards);
    } else {
        m_editor->show();
        m_stack->setCurrentWidget(m_editor);
    }
}

void PlanConfigWidget::addNewPlanViewSlot()
{
    m_editor->openNewPlanView();
    m_editor->show();
    m_stack->setCurrentWidget(m_editor);
}

void PlanConfigWidget::showModifyPlanViewSlot(int planViewId)
{
    m_editor->openStoredPlanView(planViewId);
    m_editor->show();
    m_stack->setCurrentWidget(m_editor);
}

// The card is added before the wall comes to the front, so the operator finds the new plan view
// already there.
void PlanConfigWidget::addNewViewSuccessSlot(int planViewId)
{
    m_cards->addPlanViewCard(planViewId);
    m_stack->setCurrentWidget(m_cards);
}

void PlanConfigWidget::modifyPlanviewSuccessSlot(int planViewId)
{
    m_cards->updatePlanViewCard(planViewId);
    m_stack->setCurrentWidget(m_cards);
}

void PlanConfigWidget::cancelPlanViewSlot()
{
    m_stack->setCurrentWidget(m_cards);
    m_ctrlBar->planViewSlot();
}

void PlanConfigWidget::resetEditor() { m_editor->resetEditor(); }
void PlanConfigWidget::reshowCurrentPage() { m_stack->setCurrentIndex(m_stack->currentIndex()); }

void PlanConfigWidget::setDragOutOn()
{
    // The flag changes before updateTitleBar() reads it; in the reverse order the old layout would
    // be applied once more.
    m_dragOut = true;
    updateTitleBar();
}

void PlanConfigWidget::setDragOutOff()
{
    m_dragOut = false;
    updateTitleBar();
}

// Applies m_dragOut to the layout. Docked, the strip's five widgets are hidden and the margins are
// even; dragged out, the buttons are placed against the right edge. The positions depend on
// width(), which is why resizeEvent() calls this again.
void PlanConfigWidget::updateTitleBar()
{
    QWidget* items[5] = {m_returnButton, m_maxButton, m_closeButton, m_titleIcon, m_titleText};
    if (!m_dragOut) {
        m_layout->setContentsMargins(5, 5, 5, 5);
        for (QWidget* w : items)
            w->hide();
        return;
    }
    // The top margin is the 40 pixel title strip plus the 5 pixel band that paintEvent() draws
    // below it. A change to one needs the same change in the other, or the control bar would
    // overlap the strip.
    m_layout->setContentsMargins(5, 45, 5, 5);
    const int w = width();
    const int c = m_closeButton->width();
    const int m = m_maxButton->width();
    const int r = m_returnButton->width();
    // From left to right the order is return, max, close. With a width of 800 and buttons 30 wide
    // they start at 710, 740 and 770.
    m_returnButton->move(w - c - m - r, 0);
    m_closeButton->move(w - c, 0);
    m_maxButton->move(w - c - m, 0);
    for (QWidget* item : items) {
        item->show();
        // The control bar and the stack were created after these widgets and would otherwise lie
        // above them.
        item->raise();
    }
}

void PlanConfigWidget::minAndMaxClicked()
{
    const bool defaultSkin = Theme::instance()->isDefaultSkin();
    // The button shows the next action, not the present state: going full screen gives it the
    // restore picture, and going back gives it the max picture.
    if (!m_max) {
        m_maxButton->setPicName(defaultSkin ? QStringLiteral(":/sysButton/restore") : QStringLiteral(":/skin_sysButton/restore"));
        m_maxButton->setToolTip(tr("Restore"));
        showFullScreen();
        m_max = true;
    } else {
        m_maxButton->setPicName(defaultSkin ? QStringLiteral(":/sysButton/max") : QStringLiteral(":/skin_sysButton/max"));
        m_maxButton->setToolTip(tr("Max"));
        showNormal();
        m_max = false;
    }
}

// Resets the flag and the button but does not itself change the window state. Both callers run it
// before they emit, so a receiver that asks isMaximised() already gets false.
void PlanConfigWidget::clearMaximised()
{
    m_max = false;
    m_maxButton->setPicName(QStringLiteral(":/sysButton/max"));
    m_maxButton->setToolTip(tr("Max"));
}

void PlanConfigWidget::closeClicked()
{
    clearMaximised();
    emit closeWindow();
}

void PlanConfigWidget::returnToParentSlot()
{
    clearMaximised();
    emit returnToWidget();
}

void PlanConfigWidget::ReceiveNoticeSlot(void* p)
{
    auto* notice = static_cast<DEVICENOTICE*>(p);
    if (!notice)
        return;
    // Taken before the first field is read and released on both the early return and the normal
    // end.
    NoticeHold hold(notice);
    if (notice->nMsgId != kDeviceModified || notice->nResult != 1)
        return;
    const int deviceId = notice->strDevId.toInt();
    // The bindings are removed from CCommon and from the open editor as well, since the editor is
    // told separately about the device.
    CCommon::GetInstance()->RemovePlanViewBindingsOfDevice(deviceId);
    m_editor->removeDevice(deviceId);
}

void PlanConfigWidget::onSlotChangedSkin(bool isDefault)
{
    if (isDefault) {
        m_returnButton->setPicName(QStringLiteral(":/sysButton/returntowidget"));
        m_maxButton->setPicName(QStringLiteral(":/sysButton/max"));
    } else {
        m_returnButton->setPicName(QStringLiteral(":/skin_sysButton/dragreturn"));
        m_maxButton->setPicName(QStringLiteral(":/skin_sysButton/max"));
    }
}

// A docked or maximised page drops the move here, so the base class acts on it only when the page
// is dragged out at normal size.
void PlanConfigWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragOut && !m_max)
        DropShadowWidget::mouseMoveEvent(event);
}

void PlanConfigWidget::resizeEvent(QResizeEvent* event)
{
    DropShadowWidget::resizeEvent(event);
    updateTitleBar();
}

void PlanConfigWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Theme* theme = Theme::instance();
    const int w = width();
    const int h = height();
    painter.fillRect(rect(), theme->backColor());
    painter.fillRect(QRect(5, 5, w - 10, h - 10), theme->backColor());
    if (!m_dragOut)
        return;
    if (theme->isDefaultSkin()) {
        painter.setPen(QPen(theme->titleColor(), 1, Qt::SolidLine));
        painter.setBrush(theme->titleColor());
        // With a one pixel pen the outline reaches down to row 40; the fill that follows covers
        // rows 40 to 44 and so has to come second.
        painter.drawRect(0, 0, w, 40);
        painter.fillRect(QRect(0, 40, w, 5), theme->backColor());
    } else {
        // The skin picture is stretched over the whole widget, not just the strip. If it is null,
        // the back colour painted above stays visible.
        const QPixmap skin = theme->skinPixmap(false);
        if (!skin.isNull())
            painter.drawPixmap(rect(), skin);
    }
}
