#include "DeviceVideoWidget.h"

#include "ContentTitleWidget.h"
#include "MainWindowAccess.h"
#include "VideoDownloadWidget.h"
#include "PlaybackNotice.h"
#include "RecordSearchCond.h"
#include "Theme.h"
#include "devicetree/DeviceTree.h"
#include "picturebuttons/ZPressButton.h"
#include "planview/ViewWidget.h"
#include "timeinput/DoubleHCalendarWidget.h"
#include "timeinput/ZTimeEdit.h"

#include <QComboBox>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
constexpr int kMaxChannels = 36;
constexpr int kMaxPlanViewDays = 10;

QString rgbStyle(const QString& pattern, const QColor& c)
{
    return pattern.arg(c.red()).arg(c.green()).arg(c.blue());
}
} // namespace

DeviceVideoWidget::DeviceVideoWidget(QWidget* parent) : QWidget(parent)
{
    searchcond::registerType();
    // A window of its own (no parent): the panel's style does not reach it.
    m_downloadWidget = new VideoDownloadWidget(nullptr);
    m_downloadWidget->hide();
    setContentsMargins(0, 0, 0, 0);
    setStyleSheet(QStringLiteral("QWidget{color:#434343;font-size:12px;}"));
    auto* main = new QVBoxLayout(this);
    main->setSpacing(2);
    main->setContentsMargins(6, 6, 6, 6);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setHandleWidth(0);
    main->addWidget(splitter);
    const QColor title = Theme::instance()->titleColor();

    auto* top = new QWidget(splitter);
    top->setStyleSheet(rgbStyle(QStringLiteral("color:#ffffff;background-color:rgb(%1,%2,%3);"), title));
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setSpacing(2);
    topLayout->setContentsMargins(0, 0, 0, 0);
    m_orgTreeTitle = new ContentTitleWidget(top);
    m_orgTreeTitle->setTitle(tr("Org Tree"));
    m_deviceTree = new DeviceTree(top);
    m_orgLayout = new QVBoxLayout;
    m_orgLayout->addWidget(m_deviceTree);
    m_viewListTitle = new ContentTitleWidget(top);
    m_viewListTitle->setTitle(tr("View Tree"));
    m_viewList = new ViewWidget(top);
    m_viewList->setIndentation(5);
    m_viewLayout = new QVBoxLayout;
    m_viewLayout->addWidget(m_viewList);
    topLayout->addWidget(m_orgTreeTitle);
    topLayout->addLayout(m_orgLayout, 1);
    topLayout->addWidget(m_viewListTitle);
    topLayout->addLayout(m_viewLayout, 1);

    auto* bottom = new QWidget(splitter);
    bottom->setStyleSheet(rgbStyle(QStringLiteral("color:rgba(255,255,255,0.5);background-color:rgb(%1,%2,%3);"), title));
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setAlignment(Qt::AlignBottom);
    bottomLayout->setSpacing(10);
    bottomLayout->setContentsMargins(5, 5, 5, 5);
    auto* timeLabel = new QLabel(tr("Time:"), bottom);
    timeLabel->setStyleSheet(QStringLiteral("color:white;"));
    m_timeEdit = new ZTimeEdit(bottom);
    auto* typeLabel = new QLabel(tr("Event Search:"), bottom);
    typeLabel->setStyleSheet(QStringLiteral("color:white;"));
    m_recordTypeCombo = new QComboBox(bottom);
    m_recordTypeCombo->setFixedHeight(30);
    m_recordTypeCombo->addItem(tr("all"), 0);
    m_recordTypeCombo->addItem(tr("Alarm Video"), 1);
    m_recordTypeCombo->addItem(tr("Motion Detect"), 3);
    m_recordTypeCombo->addItem(tr("External Alarm"), 5);
    m_recordTypeCombo->addItem(tr("Intelligent Alarm"), 300);
    m_recordTypeCombo->setStyleSheet(QStringLiteral(
        "QComboBox{ color:#ffffff;background:transparent;border:1px solid gray;border-radius:2px;border-color:#8f8f8f;}"
        "QComboBox::drop-down{ border:none;background:transparent;}QComboBox::down-arrow{ image:url(:/common/down); }"
        "QListView{ color:rgb(255,255,255);background-color:#253143;border-radius:none }"));
    m_searchButton = new ZPressButton(tr("Search"), bottom);
    m_searchButton->setFixedHeight(26);
    m_searchButton->setButtonColors(Theme::instance()->selectedColor(), Theme::instance()->selectedColor(), Qt::white);
    bottomLayout->addWidget(timeLabel);
    bottomLayout->addWidget(m_timeEdit);
    bottomLayout->addWidget(typeLabel);
    bottomLayout->addWidget(m_recordTypeCombo);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(5, 5, 5, 5);
    row->addWidget(m_searchButton);
    bottomLayout->addLayout(row);

    splitter->addWidget(top);
    splitter->addWidget(bottom);
    splitter->setStretchFactor(0, 80);
    splitter->setStretchFactor(1, 20);
    for (int i = 0; i < splitter->count(); ++i)
        splitter->handle(i)->setEnabled(false);

    m_calendar = new DoubleHCalendarWidget(this);
    m_calendar->setWindowFlags(Qt::Popup);
    m_calendar->setFixedSize(450, 240);
    m_calendar->hide();

    m_deviceTree->setCheckable(true, false);
    m_deviceTree->setDragEnabled(true);
    m_deviceTree->loadTree(6);
    showOrgSection(true);
    m_timeEdit->setStartTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    m_timeEdit->setStopTime(QDateTime::currentDateTime());

    connect(m_orgTreeTitle, &ContentTitleWidget::ExpandContent, this, &DeviceVideoWidget::ExpandOrgTree);
    connect(m_orgTreeTitle, &ContentTitleWidget::CollapseContent, this, &DeviceVideoWidget::CollapseOrgTree);
    connect(m_viewListTitle, &ContentTitleWidget::ExpandContent, this, &DeviceVideoWidget::ExpandViewList);
    connect(m_viewListTitle, &ContentTitleWidget::CollapseContent, this, &DeviceVideoWidget::CollapseViewList);
    connect(m_searchButton, &QPushButton::clicked, this, &DeviceVideoWidget::onClickSearchRecord);
    connect(m_viewList, &ViewWidget::currentSelectPlanviewId, this, &DeviceVideoWidget::currentSelectPlanviewId);
    connect(m_timeEdit, &ZTimeEdit::signalShowCalendar, this, &DeviceVideoWidget::onSlotPopCalendar);
    connect(m_calendar, &DoubleHCalendarWidget::signalShowDataTime, this, &DeviceVideoWidget::selectCurrentCalender);
}

void DeviceVideoWidget::showOrgSection(bool org)
{
    m_deviceTree->setVisible(org);
    m_viewList->setVisible(!org);
    m_orgLayout->setContentsMargins(org ? 5 : 0, org ? 5 : 0, org ? 5 : 0, org ? 5 : 0);
    m_viewLayout->setContentsMargins(org ? 0 : 5, org ? 0 : 5, org ? 0 : 5, org ? 0 : 5);
    m_orgTreeTitle->setExpanded(org);
    m_viewListTitle->setExpanded(!org);
    m_treeMode = org ? 0 : 1;
}

void DeviceVideoWidget::ExpandOrgTree() { showOrgSection(true); }
void DeviceVideoWidget::CollapseViewList() { showOrgSection(true); }
void DeviceVideoWidget::CollapseOrgTree() { showOrgSection(false); }
void DeviceVideoWidget::ExpandViewList() { showOrgSection(false); }

void DeviceVideoWidget::onSlotPopCalendar(int which)
{
    m_calendarTarget = which == 0 ? 0 : 1;
    const QDateTime proposed(QDate::currentDate(), which == 0 ? QTime(0, 0) : QTime(23, 59, 59));
    m_calendar->moveToPoint(QCursor::pos() + QPoint(30, -200));
    m_calendar->setDateTime(proposed);
    if (m_calendar->isHidden())
        m_calendar->show();
}

void DeviceVideoWidget::selectCurrentCalender(const QDateTime& date)
{
    m_calendar->hide();
    if (m_calendarTarget == 0) {
        m_timeEdit->setStartTime(date);
        onSlotPopCalendar(1);
    } else {
        m_timeEdit->setStopTime(date);
    }
}

int DeviceVideoWidget::buildSearchCond(QVariant& cond)
{
    QList<svc::ChannelRecord> channels;
    if (m_treeMode == 0) {
        m_deviceTree->getCheckedChannels(channels, true);
        if (channels.size() > kMaxChannels) {
            playbacknotice::show(tr("Unsupport great than 36 channels!"));
            return -1;
        }
        if (channels.isEmpty()) {
            playbacknotice::show(tr("Select channel,please!"));
            return -1;
        }
    }
    QDateTime start, stop;
    m_timeEdit->getTime(start, stop);
    if (!start.isValid() || !stop.isValid()) {
        playbacknotice::show(tr("Time is not a valid time!"));
        return -1;
    }
    if (start >= stop) {
        playbacknotice::show(tr("End time must be greater than start time!"));
        return -1;
    }
    RecordSearchCond c;
    c.channelList = channels;
    c.recordType = m_recordTypeCombo->currentData().toInt();
    c.fileType = 1;
    c.startTime = static_cast<uint32_t>(start.toSecsSinceEpoch());
    c.stopTime = static_cast<uint32_t>(stop.toSecsSinceEpoch());
    cond = searchcond::toVariant(c);
    return 0;
}

void DeviceVideoWidget::onClickSearchRecord()
{
    emit signalResetTimelineHistory();
    if (m_treeMode == 0) {
        QVariant cond;
        if (buildSearchCond(cond) == 0)
            emit onSignalSearchRecord(cond);
        return;
    }
    QString key;
    m_viewList->currentPlanviewKey(key);
    if (key.isEmpty()) {
        playbacknotice::show(tr("Select view,please!"));
        return;
    }
    QDateTime start, stop;
    m_timeEdit->getTime(start, stop);
    if (!start.isValid() || !stop.isValid()) {
        playbacknotice::show(tr("Time is not a valid time!"));
        return;
    }
    if (start >= stop) {
        playbacknotice::show(tr("End time must be greater than start time!!"));
        return;
    }
    if (start.daysTo(stop) > kMaxPlanViewDays) {
        playbacknotice::show(tr("Time between start and stop must less than 10 days!"));
        return;
    }
    emit planviewDoubleClicked(key);
}

void DeviceVideoWidget::resetConditions()
{
    m_deviceTree->setChannelChecked(0, 0, 1, false);
    m_viewList->clearSelection();
    m_timeEdit->setStartTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    m_timeEdit->setStopTime(QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
    m_recordTypeCombo->setCurrentIndex(0);
    showOrgSection(true);
}

void DeviceVideoWidget::hideCalendar()
{
    if (m_calendar)
        m_calendar->hide();
}

DeviceVideoWidget::~DeviceVideoWidget() { delete m_downloadWidget; }

void DeviceVideoWidget::showDownloadDialog()
{
    if (m_downloadWidget->isVisible()) {
        m_downloadWidget->hide();
        return;
    }
    m_downloadWidget->setCurrentTab(0);
    m_downloadWidget->updateFinishedList();
    if (QWidget* main = orvane::mainWindow()) {
        const QRect g = main->geometry();
        m_downloadWidget->move(g.x() + (g.width() - m_downloadWidget->width()) / 2,
                               g.y() + (g.height() - m_downloadWidget->height()) / 2);
    }
    m_downloadWidget->show();
}

void DeviceVideoWidget::newDownloadTask(TaskDownInfo& task) { m_downloadWidget->addDownloadTask(task); }
void DeviceVideoWidget::newDownloadTasks(QList<TaskDownInfo>& tasks) { m_downloadWidget->addDownloadTasks(tasks); }

void DeviceVideoWidget::getDownloadTasks(QList<TaskDownInfo>& taskList) { m_downloadWidget->getTaskList(taskList); }

void DeviceVideoWidget::startDownloadTask() { m_downloadWidget->startAllDownloadTask(); }

void DeviceVideoWidget::mousePressEvent(QMouseEvent* event)
{
    hideCalendar();
    QWidget::mousePressEvent(event);
}

void DeviceVideoWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.fillRect(rect(), Theme::instance()->contentColor());
}
