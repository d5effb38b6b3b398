/*
 * Builds the live-view half of the control bar, turns its clicks into signals, and keeps its
 * pictures, plan-view list and geometry in step with the state. Clicks flip a flag, repaint the
 * button and then emit, while the setters for outside state change the flag and picture without
 * emitting. The plan-view list is filled from CCommon and can be patched entry by entry, with the
 * plan-view id held as item data. Resizing lays out the live controls first and then hands over to
 * the playback layout, which positions itself from them. The bar also filters key presses of the
 * main window.
 */
#include "RealCtrlBar.h"

#include "CCommon.h"
#include "CtrlBarButtonStyle.h"
#include "GlobalDataCenter.h"
#include "LiveViewResources.h"
#include "MainWindowAccess.h"
#include "Theme.h"
#include "planview/PlanViewRecords.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace {
// The order is shared with the tooltips, the click slots and m_splitButtons: index 3 is the
// 8-window split in all of them, so a new count has to go in at the same place everywhere, and the
// size 9 has to change with it.
const int kSplitCounts[9] = {1, 4, 6, 8, 9, 16, 25, 36, 64};

QString buttonStyle(const QString& normal, const QString& hover, const QString& pressed)
{
    return liveview::ctrlBarButtonStyle(normal, hover, pressed);
}

// The colours are read from the theme at the moment of the call and fixed in the string, so a
// selector keeps them until its style sheet is set again.
QString comboStyle()
{
    const QColor back = Theme::instance()->backColor();
    const QColor content = Theme::instance()->contentColor();
    return QStringLiteral("QComboBox{border-radius:10px;border:none;padding-left:10px;margin-right:10px;"
                          "background:rgb(%1,%2,%3);color:white;}"
                          "QComboBox::drop-down{border:none;margin-right:5px;}"
                          "QComboBox::down-arrow{image:url(:/realCtrlBar/down_arrow1);}"
                          "QComboBox::down-arrow:hover,QComboBox::down-arrow:pressed{image:url(:/realCtrlBar/down_arrow_hover1);}"
                          "QComboBox QAbstractItemView{color:white;background:rgb(%4,%5,%6);}")
        .arg(back.red()).arg(back.green()).arg(back.blue())
        .arg(content.red()).arg(content.green()).arg(content.blue());
}
} // namespace

RealCtrlBar::RealCtrlBar(QWidget* parent) : QWidget(parent)
{
    liveview::ensureResources();
    setAttribute(Qt::WA_MouseTracking);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor("#575757"));
    setPalette(pal);
    setAutoFillBackground(true);

    // Marked for lupdate: the tooltips are translated through the array.
    static const char* const tips[9] = {QT_TR_NOOP("1cut"),  QT_TR_NOOP("4cut"),  QT_TR_NOOP("6cut"),
                                        QT_TR_NOOP("8cut"),  QT_TR_NOOP("9cut"),  QT_TR_NOOP("16cut"),
                                        QT_TR_NOOP("25cut"), QT_TR_NOOP("36cut"), QT_TR_NOOP("64cut")};
    for (int i = 0; i < 9; ++i) {
        auto* b = new QPushButton(this);
        b->setFixedSize(24, 19);
        b->setToolTip(tr(tips[i]));
        b->setFocusPolicy(Qt::NoFocus);
        // The picture name comes from the count, not the index: i = 5 gives
        // ":/realCtrlBar/spt16-normal". The hover picture serves for pressed as well.
        const QString base = QStringLiteral(":/realCtrlBar/spt%1").arg(kSplitCounts[i]);
        b->setStyleSheet(buttonStyle(base + QStringLiteral("-normal"), base + QStringLiteral("-hover"), base + QStringLiteral("-hover")));
        b->installEventFilter(this);
        m_splitButtons[i] = b;
    }
    m_customSplitButton = new QPushButton(this);
    m_customSplitButton->setFixedSize(24, 19);
    m_customSplitButton->setToolTip(tr("Custom cut"));
    m_customSplitButton->setFocusPolicy(Qt::NoFocus);
    m_customSplitButton->setStyleSheet(buttonStyle(QStringLiteral(":/realCtrlBar/self-normal"), QStringLiteral(":/realCtrlBar/self-hover"),
                                                   QStringLiteral(":/realCtrlBar/self-hover")));
    m_saveViewButton = new QPushButton(this);
    m_saveViewButton->setFixedSize(17, 17);
    m_saveViewButton->setToolTip(tr("Save Viewer"));
    m_saveViewButton->setFocusPolicy(Qt::NoFocus);
    m_saveViewButton->setStyleSheet(buttonStyle(QStringLiteral(":/realCtrlBar/save"), QStringLiteral(":/realCtrlBar/save_hover"),
                                                QStringLiteral(":/realCtrlBar/save_press")));
    QFont comboFont = font();
    comboFont.setFamily(QStringLiteral("微软雅黑"));
    comboFont.setPixelSize(12);
    m_planViewSelector = new QComboBox(this);
    m_planViewSelector->setFixedSize(140, 22);
    m_planViewSelector->setStyleSheet(comboStyle());
    m_planViewSelector->setFont(comboFont);
    m_planViewSelector->setFocusPolicy(Qt::NoFocus);
    m_pollingButton = new QPushButton(this);
    m_pollingButton->setFixedSize(17, 17);
    m_pollingButton->setFocusPolicy(Qt::NoFocus);
    // Gives the button its first picture and tooltip, so the button has to exist already.
    setPollingPictures(false);
    m_aspectSelector = new QComboBox(this);
    m_aspectSelector->setFixedSize(115, 22);
    m_aspectSelector->setStyleSheet(comboStyle());
    m_aspectSelector->setFont(comboFont);
    m_aspectSelector->setFocusPolicy(Qt::NoFocus);
    m_aspectSelector->addItems({tr("Full window"), tr("Original size"), QStringLiteral("16:9"), QStringLiteral("4:3")});
    // Set before currentIndexChanged is connected below, so restoring the stored aspect does not
    // send changeAllImgScal while the bar is being built.
    m_aspectSelector->setCurrentIndex(GlobalDataCenter::getInstance()->getAspect());
    m_fullScreenButton = new QPushButton(this);
    m_fullScreenButton->setFixedSize(17, 17);
    m_fullScreenButton->setFocusPolicy(Qt::NoFocus);
    setFullScreenPictures(false);
    m_splitAnchor = new QLabel(this);
    m_splitAnchor->setFixedSize(288, 30);
    m_splitAnchor->hide();
    // The resize handler moves the playback controls too, even in live view, so they are created
    // here whatever mode the bar ends up in.
    createPlaybackControls();

    fillPlanViews();

    void (RealCtrlBar::*clickSlots[9])() = {&RealCtrlBar::monitBt1_clicked, &RealCtrlBar::monitBt4_clicked, &RealCtrlBar::monitBt6_clicked,
                                       &RealCtrlBar::monitBt8_clicked, &RealCtrlBar::monitBt9_clicked, &RealCtrlBar::monitBt16_clicked,
                                       &RealCtrlBar::monitBt25_clicked, &RealCtrlBar::monitBt36_clicked, &RealCtrlBar::monitBt64_clicked};
    for (int i = 0; i < 9; ++i)
        connect(m_splitButtons[i], &QPushButton::clicked, this, clickSlots[i]);
    connect(m_customSplitButton, &QPushButton::clicked, this, &RealCtrlBar::monitCustomBt_clicked);
    connect(m_saveViewButton, &QPushButton::clicked, this, &RealCtrlBar::addNewViewSlot);
    connect(m_fullScreenButton, &QPushButton::clicked, this, &RealCtrlBar::fullScreenBt_clicked);
    connect(m_pollingButton, &QPushButton::clicked, this, &RealCtrlBar::pollingBt_Clicked);
    connect(m_aspectSelector, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &RealCtrlBar::imagAllScalSetSlot);
    connect(CCommon::GetInstance(), &CCommon::addNewViewSuccessSignal, this, &RealCtrlBar::addNewPlanViewSuccessSlot);
    // Every bar is made once the main window exists (its pages are built after it is set).
    watchMainWindow();
}

RealCtrlBar::~RealCtrlBar()
{
    // The main window may be null here, hence the check.
    if (QWidget* main = orvane::mainWindow())
        main->removeEventFilter(this);
}

void RealCtrlBar::watchMainWindow()
{
    // Qt keeps one entry per filter object, so calling this again for the same window does not
    // make the keys arrive twice.
    if (QWidget* main = orvane::mainWindow())
        main->installEventFilter(this);
}

QPushButton* RealCtrlBar::splitButton(int n) const
{
    for (int i = 0; i < 9; ++i) {
        if (kSplitCounts[i] == n)
            return m_splitButtons[i];
    }
    // A count with no button, such as 10, gives null, which callers have to check.
    return nullptr;
}

// The picture and tooltip show what the next click does: while polling is on, the button offers to
// stop it. Neither the flag nor a signal is touched here.
void RealCtrlBar::setPollingPictures(bool on)
{
    const QString base = on ? QStringLiteral(":/realCtrlBar/seqstop") : QStringLiteral(":/realCtrlBar/seq");
    m_pollingButton->setStyleSheet(buttonStyle(base, base + QStringLiteral("_hover"), base + QStringLiteral("_press")));
    m_pollingButton->setToolTip(on ? tr("Stop Polling") : tr("Open Polling"));
}

void RealCtrlBar::setFullScreenPictures(bool fullScreen)
{
    const QString base = fullScreen ? QStringLiteral(":/realCtrlBar/min") : QStringLiteral(":/realCtrlBar/max");
    m_fullScreenButton->setStyleSheet(buttonStyle(base, base + QStringLiteral("_hover"), base + QStringLiteral("_press")));
    m_fullScreenButton->setToolTip(fullScreen ? tr("Quit Fullscreen") : tr("Fullscreen"));
}

void RealCtrlBar::fillPlanViews()
{
    // Rebuilding drops the current selection; the first entry added becomes the current one.
    m_planViewSelector->clear();
    QList<PlanViewRecord*> views;
    CCommon::GetInstance()->GetPlanViewList(views);
    for (PlanViewRecord* v : views) {
        // Records with any other switchValue are left out of the list.
        if (v->switchValue == 0)
            m_planViewSelector->addItem(QIcon(), v->name, v->planviewId);
    }
    // The records filled into the list belong to this method. The items hold their own copies of
    // name and id, so the records can go.
    qDeleteAll(views);
}

// The id is not needed, because the whole list is fetched again.
void RealCtrlBar::addNewPlanViewSuccessSlot(int)
{
    fillPlanViews();
}

// Returns the index of an entry by plan-view id, or -1. With ids 5, 7, 5 a search for 5 gives 0,
// or 2 when last is true.
int RealCtrlBar::findItem(int id, bool last) const
{
    int found = -1;
    for (int i = 0; i < m_planViewSelector->count(); ++i) {
        if (m_planViewSelector->itemData(i).toInt() == id) {
            found = i;
            if (!last)
                break;
        }
    }
    return found;
}

int RealCtrlBar::getCurrentPlanViewId() const
{
    // 0 stands for no plan view selected.
    return m_planViewSelector->count() == 0 ? 0 : m_planViewSelector->currentData().toInt();
}

void RealCtrlBar::removePlanViewItem(int id)
{
    const int i = findItem(id, false);
    if (i >= 0)
        m_planViewSelector->removeItem(i);
}

void RealCtrlBar::updatePlanViewItem(int id)
{
    const int i = findItem(id, true);
    if (i < 0)
        return;
    PlanViewRecord view;
    CCommon::GetInstance()->GetPlanViewById(id, view);
    // A plan view the core no longer holds has no name to show: the entry keeps its own
    // rather than turning blank.
    if (view.planviewId == id)
        m_planViewSelector->setItemText(i, view.name);
}

// Brings one entry in line without rebuilding the list, so the other entries stay as they are.
// Adding an id already listed does nothing, and neither does removing one that is not there.
void RealCtrlBar::syncPlanViewItem(int id, bool add)
{
    const int i = findItem(id, true);
    if (add) {
        if (i >= 0)
            return;
        PlanViewRecord view;
        CCommon::GetInstance()->GetPlanViewById(id, view);
        // The id matches only if the lookup filled the record, so an unknown plan view adds no
        // blank entry.
        if (view.planviewId == id)
            m_planViewSelector->addItem(QIcon(), view.name, view.planviewId);
    } else if (i >= 0) {
        m_planViewSelector->removeItem(i);
    }
}

// Leaves the split buttons, custom split and the plan-view list as they are. Clearing the playback
// flag makes later resizes use the live-view positions.
void RealCtrlBar::setPlanViewEditMode()
{
    m_playbackMode = false;
    m_aspectSelector->hide();
    m_saveViewButton->hide();
    m_pollingButton->hide();
    m_fullScreenButton->hide();
}

// Of the live-view controls, the nine split buttons and the full-screen button are left untouched.
void RealCtrlBar::setPushVideoMode()
{
    m_saveViewButton->hide();
    m_pollingButton->hide();
    m_aspectSelector->hide();
    m_customSplitButton->hide();
    m_planViewSelector->hide();
}

void RealCtrlBar::fullScreenBt_clicked()
{
    // Flipped before the signal goes out, so a directly connected slot that asks
    // isFullScreenForm() already gets the new state.
    m_fullScreen = !m_fullScreen;
    setFullScreenPictures(m_fullScreen);
    emit fullScreenClicked();
}

void RealCtrlBar::pollingBt_Clicked()
{
    m_polling = !m_polling;
    setPollingPictures(m_polling);
    emit pollingClicked(m_polling);
}

// Takes over a state decided elsewhere. It does not emit pollingClicked, so a handler of that
// signal can call it without starting a loop.
void RealCtrlBar::setPollingStatus(bool flag)
{
    m_polling = flag;
    setPollingPictures(flag);
}

void RealCtrlBar::imagAllScalSetSlot(int index)
{
    // Indexed like the entries of the aspect selector: 0, full window, sends "01:01" and 2, the
    // 16:9 entry, sends "16:09". An index outside 0 to 3, such as -1 for no selection, sends an
    // empty string.
    static const char* codes[4] = {"01:01", "00:00", "16:09", "04:03"};
    emit changeAllImgScal(index >= 0 && index <= 3 ? QLatin1String(codes[index]) : QString());
}

void RealCtrlBar::setAspectIndex(int index)
{
    // A changed index goes through imagAllScalSetSlot and so emits changeAllImgScal; setting the
    // index already shown emits nothing.
    m_aspectSelector->setCurrentIndex(index);
}

// Turns the bar into a floating window for full screen and leaves it hidden. It sets the flag
// outright instead of toggling, so the state is right whether the button or Escape started the
// change.
void RealCtrlBar::setFullScreenButtonQuit()
{
    m_fullScreen = true;
    setFullScreenPictures(true);
    // Saved while the bar is still a child, in its parent's coordinates. Calls have to alternate
    // with setFullScreenButtonNormal: a second one in a row would save the floating geometry
    // instead.
    m_savedGeometry = QRectF(geometry());
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect s = screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
    // Centres an 800 by 40 bar with 20 pixels free below it. On a 1920 by 1080 screen at the
    // origin it lands at x 560, y 1020.
    setGeometry(s.x() + s.width() / 2 - 400, s.y() + s.height() - 60, 800, 40);
    hide();
}

void RealCtrlBar::setFullScreenButtonNormal()
{
    m_fullScreen = false;
    setFullScreenPictures(false);
    // The flags come first: they make the bar a child again, so the saved geometry is read in the
    // parent's coordinates. Changing them also hides the widget, which is why it is shown again at
    // the end.
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    setGeometry(m_savedGeometry.toRect());
    showNormal();
}

// Runs for the split buttons and the main window, which also receives keys its children have
// ignored. Enter, Return and Tab are swallowed; Escape asks to leave full screen but is still
// passed on.
bool RealCtrlBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Enter || key == Qt::Key_Return || key == Qt::Key_Tab)
            return true;
        if (key == Qt::Key_Escape && m_fullScreen)
            emit fullScreenClicked();
    }
    return QWidget::eventFilter(watched, event);
}

void RealCtrlBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Covers the palette background. The colour is read at each paint, so a new theme colour shows
    // with the next repaint.
    p.fillRect(rect(), Theme::instance()->titleColor());
}

void RealCtrlBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int W = width();
    const bool playbackFullScreen = m_playbackMode && m_fullScreen;
    // Placed first, because the aspect selector and the right-hand playback controls take their
    // positions from it.
    m_fullScreenButton->move(W - 30, 10);
    // 144 is half the anchor's width of 288. At a width of 800 the anchor sits at 256, the first
    // split button at 268 and custom split, nine steps of 27 further, at 511. In full-screen
    // playback the anchor moves to 301 and the first button to 310.
    m_splitAnchor->move(W / 2 - 144 + (playbackFullScreen ? 45 : 0), 5);
    int x = m_splitAnchor->x() + (playbackFullScreen ? 9 : 12);
    for (QPushButton* b : m_splitButtons) {
        b->move(x, 10);
        x += 27;
    }
    m_customSplitButton->move(x, 10);
    m_aspectSelector->move(m_fullScreenButton->x() - 115, 10);
    m_saveViewButton->move(15, 10);
    m_planViewSelector->move(47, 10);
    // QRect::right() is one less than left plus width, so 1 is added back before the 5-pixel gap:
    // 186 + 1 + 5 = 192.
    m_pollingButton->move(m_planViewSelector->geometry().right() + 1 + 5, 10);
    layoutPlaybackGroup();
    // Has to follow layoutPlaybackGroup, whose anchor it measures from. In playback mode it also
    // moves the aspect selector again, replacing the position set above.
    layoutPlaybackSpeedAndRight();
}
