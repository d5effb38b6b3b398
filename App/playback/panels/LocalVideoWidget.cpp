/*
 * Builds the search panel for local files and turns its state into a search condition. A tree on
 * top picks the channel; below it sit the time range, the Video and Picture radios and the Search
 * button. Search runs buildSearchCond and emits the condition only if each check passes. The range
 * is picked in a popup calendar that serves both ends in turn, with m_calendarTarget remembering
 * which end the next pick fills. Switching a radio only announces the new mode by signal; it
 * starts no search.
 */
#include "LocalVideoWidget.h"

#include "PlaybackNotice.h"
#include "VideoKeepToWidget.h"
#include "RecordSearchCond.h"
#include "Theme.h"
#include "devicetree/DeviceTree.h"
#include "devicetree/TreeNodeData.h"
#include "picturebuttons/ZPressButton.h"
#include "planview/ViewWidget.h"
#include "timeinput/DoubleHCalendarWidget.h"
#include "timeinput/ZTimeEdit.h"

#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

LocalVideoWidget::LocalVideoWidget(QWidget* parent) : QWidget(parent)
{
    searchcond::registerType();
    // Hidden until something shows it; refreshed whenever a copy was saved.
    m_keepWidget = new VideoKeepToWidget(nullptr);
    m_keepWidget->hide();
    setContentsMargins(0, 0, 0, 0);
    auto* main = new QVBoxLayout(this);
    main->setSpacing(0);
    main->setContentsMargins(6, 6, 6, 6);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setHandleWidth(0);
    main->addWidget(splitter);
    const QColor c = Theme::instance()->titleColor();
    // Both panes put this "r,g,b" text into their style sheets, so they share the theme's title
    // colour as it is at construction; a later theme change does not reach them from here.
    const QString rgb = QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());

    m_treePane = new QWidget(splitter);
    m_treePane->setStyleSheet(QStringLiteral("color:#ffffff;background-color:rgb(%1);").arg(rgb));
    auto* treeLayout = new QVBoxLayout(m_treePane);
    treeLayout->setSpacing(2);
    treeLayout->setContentsMargins(5, 5, 5, 5);
    m_deviceTree = new DeviceTree(m_treePane);
    m_viewList = new ViewWidget(m_treePane);
    m_viewList->hide();
    treeLayout->addWidget(m_deviceTree);
    treeLayout->addWidget(m_viewList);

    m_conditionPane = new QWidget(splitter);
    m_conditionPane->setStyleSheet(QStringLiteral("color:rgba(255,255,255,0.5);background-color:rgb(%1);").arg(rgb));
    m_conditionLayout = new QVBoxLayout(m_conditionPane);
    m_conditionLayout->setSpacing(10);
    m_conditionLayout->setContentsMargins(5, 5, 5, 5);
    auto* grid = new QGridLayout;
    grid->setSpacing(5);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* timeLabel = new QLabel(tr("Time:"), m_conditionPane);
    timeLabel->setStyleSheet(QStringLiteral("color:white;"));
    m_timeEdit = new ZTimeEdit(m_conditionPane);
    grid->addWidget(timeLabel, 0, 0);
    grid->addWidget(m_timeEdit, 1, 0, 1, 3);
    m_conditionLayout->addLayout(grid);
    auto* radios = new QHBoxLayout;
    radios->setSpacing(10);
    radios->setContentsMargins(0, 0, 0, 0);
    m_videoRadio = new QRadioButton(tr("Video"), m_conditionPane);
    m_pictureRadio = new QRadioButton(tr("Picture"), m_conditionPane);
    const QString radioStyle = QStringLiteral("QRadioButton{spacing: 5px;font-size:12px;color:#ffffff;}"
                                              "QRadioButton::indicator{width:12px;height:12px;}"
                                              "QRadioButton::indicator:checked{image:url(:/common/radio_checked);}"
                                              "QRadioButton::indicator:disabled{image:url(:/common/radio_normal);}"
                                              "QRadioButton::indicator:unchecked{image:url(:/common/radio_normal);}"
                                              "QRadioButton::indicator:unchecked:hover{image:url(:/common/radio_normal);}");
    m_videoRadio->setStyleSheet(radioStyle);
    m_pictureRadio->setStyleSheet(radioStyle);
    m_videoRadio->setChecked(true);
    radios->addWidget(m_videoRadio);
    radios->addWidget(m_pictureRadio);
    radios->addStretch();
    m_conditionLayout->addLayout(radios);
    m_searchButton = new ZPressButton(tr("Search"), m_conditionPane);
    m_searchButton->setFixedHeight(26);
    m_searchButton->setButtonColors(Theme::instance()->selectedColor(), Theme::instance()->selectedColor(), Qt::white);
    m_conditionLayout->addWidget(m_searchButton);
    m_conditionLayout->addStretch();
    splitter->addWidget(m_treePane);
    splitter->addWidget(m_conditionPane);
    // A disabled handle can't be dragged, so the operator can't shift the border between the tree
    // and the conditions.
    for (int i = 0; i < splitter->count(); ++i)
        splitter->handle(i)->setEnabled(false);

    m_calendar = new DoubleHCalendarWidget(this);
    // A popup is a top-level window that closes on a click outside it, yet it keeps this widget as
    // its parent and is destroyed with it.
    m_calendar->setWindowFlags(Qt::Popup);
    m_calendar->setFixedSize(450, 240);
    m_calendar->hide();
    m_deviceTree->loadTree(6);
    // The first range runs from midnight today to the present moment; resetConditions instead
    // extends it to the end of the day.
    m_timeEdit->setStartTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    m_timeEdit->setStopTime(QDateTime::currentDateTime());

    connect(m_viewList, &ViewWidget::planviewDoubleClicked, this, &LocalVideoWidget::planviewDoubleClicked);
    connect(m_viewList, &ViewWidget::currentSelectPlanviewId, this, &LocalVideoWidget::currentSelectPlanviewId);
    connect(m_timeEdit, &ZTimeEdit::signalShowCalendar, this, &LocalVideoWidget::onSlotPopCalendar);
    connect(m_calendar, &DoubleHCalendarWidget::signalShowDataTime, this, &LocalVideoWidget::selectCurrentCalender);
    connect(m_searchButton, &QPushButton::clicked, this, &LocalVideoWidget::onClickSearchRecord);
    // clicked is emitted for the operator's clicks but not for setChecked, so code that switches a
    // radio has to emit the mode signal itself, as resetConditions does.
    connect(m_videoRadio, &QRadioButton::clicked, this, &LocalVideoWidget::onSlotClickedButton);
    connect(m_pictureRadio, &QRadioButton::clicked, this, &LocalVideoWidget::onSlotClickedButton);
}

// Returns 0 with the condition in out, or -1 after showing a notice that says what is wrong. out
// is written only on success, so a caller must test the result before using it.
int LocalVideoWidget::buildSearchCond(QVariant& out)
{
    const TreeNodeData node = m_deviceTree->currentNodeData();
    // Only a node of type 1 is accepted as a channel; with any other node current the search stops
    // here.
    if (node.nodeType != 1) {
        playbacknotice::show(tr("Select channel,please!"));
        return -1;
    }
    QDateTime start, stop;
    m_timeEdit->getTime(start, stop);
    if (!start.isValid() || !stop.isValid()) {
        playbacknotice::show(tr("Time is not a valid time!"));
        return -1;
    }
    // Equal times are refused as well, so a range needs a stop later than its start.
    if (start >= stop) {
        playbacknotice::show(tr("End time must be greater than start time!"));
        return -1;
    }
    RecordSearchCond cond;
    cond.deviceId = node.deviceId;
    cond.wayNum = node.channel;
    // Times travel as whole seconds since 1970, the unit in which listLocalFiles takes its start
    // and stop.
    cond.startTime = static_cast<uint32_t>(start.toSecsSinceEpoch());
    cond.stopTime = static_cast<uint32_t>(stop.toSecsSinceEpoch());
    // These are the codes listLocalFiles understands: 2 selects pictures, another value
    // recordings.
    cond.fileType = m_pictureRadio->isChecked() ? 2 : 1;
    out = searchcond::toVariant(cond);
    return 0;
}

// A different code from the condition's fileType: pictures are 1000 here but 2 there, and videos 0
// here but 1 there, so the two must not be swapped.
int LocalVideoWidget::fileTypeCode() const { return m_pictureRadio->isChecked() ? 1000 : 0; }

void LocalVideoWidget::hideCalendar()
{
    if (m_calendar)
        m_calendar->hide();
}

void LocalVideoWidget::resetConditions()
{
    m_deviceTree->loadTree(6);
    m_viewList->clearSelection();
    m_timeEdit->setStartTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    m_timeEdit->setStopTime(QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
    // setChecked emits no clicked signal, so the video mode is announced by hand below, even when
    // Video was already chosen.
    m_videoRadio->setChecked(true);
    emit signalShowVideoModel();
}

void LocalVideoWidget::onSlotPopCalendar(int which)
{
    // The calendar reports only a date, so the end being edited is stored here for
    // selectCurrentCalender. 0 means the start and any other value the stop.
    m_calendarTarget = which == 0 ? 0 : 1;
    m_calendar->moveToPoint(QCursor::pos() + QPoint(0, -200));
    // The calendar opens on today rather than on the value in the time edit: at 00:00 for the
    // start, at 23:59:59 for the stop.
    m_calendar->setDateTime(QDateTime(QDate::currentDate(), which == 0 ? QTime(0, 0) : QTime(23, 59, 59)));
    if (m_calendar->isHidden())
        m_calendar->show();
}

// Picking a start leads straight on to picking a stop. With target 0 the date becomes the start,
// onSlotPopCalendar(1) sets the target to 1 and the calendar shows again; the next pick becomes
// the stop and the calendar stays hidden.
void LocalVideoWidget::selectCurrentCalender(const QDateTime& date)
{
    // Hiding comes first, because onSlotPopCalendar shows the calendar only when it finds it
    // hidden.
    m_calendar->hide();
    if (m_calendarTarget == 0) {
        m_timeEdit->setStartTime(date);
        onSlotPopCalendar(1);
    } else {
        m_timeEdit->setStopTime(date);
    }
}

void LocalVideoWidget::onClickSearchRecord()
{
    QVariant cond;
    if (buildSearchCond(cond) == 0)
        emit onSignalSearchRecord(cond);
}

void LocalVideoWidget::onClickSaveRecord()
{
    emit onSignalSaveRecord();
}

// Serves both radios and tells them apart by sender(), so it does something only when called
// through their signals; a direct call from plain code has no sender and emits nothing.
void LocalVideoWidget::onSlotClickedButton()
{
    if (sender() == m_videoRadio && m_videoRadio->isChecked())
        emit signalShowVideoModel();
    else if (sender() == m_pictureRadio && m_pictureRadio->isChecked())
        emit signalShowPhotoModel();
}

void LocalVideoWidget::mousePressEvent(QMouseEvent* event)
{
    hideCalendar();
    QWidget::mousePressEvent(event);
}

// The keep widget was created without a parent, so Qt's parent-child cleanup does not reach it and
// it is deleted here. The other widgets belong to this one and go with it.
LocalVideoWidget::~LocalVideoWidget() { delete m_keepWidget; }

void LocalVideoWidget::onSlotRefreshKeepList() { m_keepWidget->freshData(); }
