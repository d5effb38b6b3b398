#include "SearchResultRightWidget.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "CFaceHistoryDetailShow.h"
#include "CFaceHistoryListShow.h"
#include "CFaceHistoryPicShow.h"
#include "FaceResultFilter.h"
#include "FaceStyles.h"
#include "buttons/MyPushButton.h"
#include "calendar/HCalendarWidget.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/PushButton.h"

#include <QComboBox>
#include <QCursor>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegExpValidator>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <new>

namespace {
const char* const kTimeFormat = "yyyy-MM-dd HH:mm:ss";

QString toggleStyle(const char* picture)
{
    return QStringLiteral("QPushButton{border-style:hidden;image:url(%1)}").arg(QLatin1String(picture));
}
} // namespace

SearchResultRightWidget::SearchResultRightWidget(QWidget* parent) : QWidget(parent)
{
    const QFont font = facestyle::pageFont();
    setFont(font);
    auto label = [&](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setFont(font);
        return l;
    };
    QLabel* startLabel = label(tr("Start Time"));
    QLabel* endLabel = label(tr("End Time"));
    QLabel* deviceLabel = label(tr("Device Chose"));
    QLabel* thresholdLabel = label(tr("Threshold"));
    thresholdLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_start = new QDateTimeEdit(this);
    m_end = new QDateTimeEdit(this);
    for (QDateTimeEdit* edit : {m_start, m_end})
        edit->setDisplayFormat(QString::fromLatin1(kTimeFormat));
    m_startCalendar = new PushButton(this);
    m_endCalendar = new PushButton(this);
    m_calendar = new HCalendarWidget(this);
    m_calendar->hide();
    m_devices = new QComboBox(this);
    m_devices->setFixedWidth(120);
    m_devices->setStyleSheet(facestyle::comboStyle());
    m_threshold = new QLineEdit(QStringLiteral("60"), this);
    m_threshold->setFixedWidth(120);
    m_threshold->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$")), m_threshold));
    m_search = new MyPushButton(tr("Search"), this);
    m_reset = new MyPushButton(tr("Reset"), this);
    m_search->setFixedSize(70, 23);
    m_reset->setFixedSize(70, 23);
    m_listToggle = new QPushButton(this);
    m_picToggle = new QPushButton(this);
    m_listToggle->setFixedSize(30, 23);
    m_picToggle->setFixedSize(30, 23);
    m_stack = new QStackedWidget(this);
    m_list = new CFaceHistoryListShow(m_stack);
    m_pics = new CFaceHistoryPicShow(m_stack);
    m_detail = new CFaceHistoryDetailShow(m_stack);
    m_stack->addWidget(m_list);
    m_stack->addWidget(m_pics);
    m_stack->addWidget(m_detail);
    m_stack->setCurrentIndex(0);
    setToggles(Toggles::List);

    auto* conditions = new QHBoxLayout;
    conditions->setContentsMargins(0, 10, 0, 10);
    conditions->addWidget(deviceLabel);
    conditions->addWidget(m_devices);
    conditions->addStretch();
    conditions->addWidget(startLabel);
    conditions->addWidget(m_start);
    conditions->addWidget(m_startCalendar);
    conditions->addStretch();
    conditions->addWidget(endLabel);
    conditions->addWidget(m_end);
    conditions->addWidget(m_endCalendar);
    conditions->addStretch();
    conditions->addWidget(thresholdLabel);
    conditions->addWidget(m_threshold);
    conditions->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(m_search);
    buttons->addWidget(m_reset);
    buttons->addStretch();
    buttons->addWidget(m_listToggle);
    buttons->addWidget(m_picToggle);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 0, 10, 5);
    outer->addLayout(conditions);
    outer->addLayout(buttons);
    outer->addWidget(m_stack);

    initTimeRange();
    QMap<int, DeviceRecord> devices;
    CDevManager::GetInstance()->GetDeviceMap(devices);
    for (const DeviceRecord& d : devices) {
        if (d.devclass == 3)
            m_devices->addItem(QIcon(), d.name, d.deviceId);
    }
    initConnections();
}

SearchResultRightWidget::~SearchResultRightWidget() = default;

void SearchResultRightWidget::initTimeRange()
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    m_start->setDateTime(QDateTime::fromString(today + QStringLiteral(" 00:00:00"), QString::fromLatin1(kTimeFormat)));
    m_end->setDateTime(QDateTime::fromString(today + QStringLiteral(" 23:59:59"), QString::fromLatin1(kTimeFormat)));
    m_startCalendar->setPicName(QStringLiteral(":/iconButton/rili-icon"));
    m_endCalendar->setPicName(QStringLiteral(":/iconButton/rili-icon"));
}

void SearchResultRightWidget::initConnections()
{
    connect(m_devices, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SearchResultRightWidget::slotDeviceBoxChanged);
    connect(m_startCalendar, &QPushButton::clicked, this, &SearchResultRightWidget::popCalenderStart);
    connect(m_endCalendar, &QPushButton::clicked, this, &SearchResultRightWidget::popCalenderStop);
    connect(m_calendar, &HCalendarWidget::clicked, this, &SearchResultRightWidget::selectCurrentCalender);
    connect(m_search, &QPushButton::clicked, this, &SearchResultRightWidget::onSearchBtnClicked);
    connect(m_reset, &QPushButton::clicked, this, &SearchResultRightWidget::onResetBtnClicked);
    connect(m_listToggle, &QPushButton::clicked, this, &SearchResultRightWidget::slotShowCompareInfo);
    connect(m_picToggle, &QPushButton::clicked, this, &SearchResultRightWidget::slotShowComparePic);
    connect(CDevManager::GetInstance(), &CDevManager::signalDeviceChange, this, &SearchResultRightWidget::slotDeviceChange);
    connect(m_pics, &CFaceHistoryPicShow::signalShowDetail, this, &SearchResultRightWidget::slotShowDetail);
    connect(m_detail, &CFaceHistoryDetailShow::signalReturnToPic, this, &SearchResultRightWidget::slotReturnToPic);
}

void SearchResultRightWidget::setToggles(Toggles state)
{
    m_listToggle->setStyleSheet(toggleStyle(state == Toggles::List ? ":/compare/face-info" : ":/compare/face-infoUn"));
    m_picToggle->setStyleSheet(toggleStyle(state == Toggles::Thumbnails ? ":/compare/pic-info" : ":/compare/pic-infoUn"));
}

void SearchResultRightWidget::resetViews()
{
    m_list->clearResults();
    m_pics->clearResults();
    m_detail->clearResults();
    if (m_stack->currentIndex() == 2) {
        m_stack->setCurrentIndex(1);
        setToggles(Toggles::Thumbnails);
    }
}

void SearchResultRightWidget::onSearchBtnClicked()
{
    resetViews();
    const int deviceId = m_devices->currentData(Qt::UserRole).toInt();
    m_currentDevice = deviceId;
    if (deviceId < 1)
        return;
    const QDateTime start = m_start->dateTime();
    const QDateTime end = m_end->dateTime();
    if (!(start < end)) {
        ZMessageBox::showMessage(tr("End time must greater than begin time!"), ZMessageBox::Ok);
        return;
    }
    Kelmar_FACE_SEARCH_COND condition;
    std::memset(&condition, 0, sizeof condition);
    condition.nStartYear = start.date().year();
    condition.nStartMonth = start.date().month();
    condition.nStartDay = start.date().day();
    condition.nStartHour = start.time().hour();
    condition.nStartMinute = start.time().minute();
    condition.nStartSecond = start.time().second();
    condition.nEndYear = end.date().year();
    condition.nEndMonth = end.date().month();
    condition.nEndDay = end.date().day();
    condition.nEndHour = end.time().hour();
    condition.nEndMinute = end.time().minute();
    condition.nEndSecond = end.time().second();
    emit signalGetCurrentModel(&condition);
    condition.nParam = -1;
    if (condition.nMode == 1 && !condition.pPicPath)
        return;
    if (!m_results) {
        // 12.9 MB, made once and reused by every later search.
        m_results.reset(new (std::nothrow) Kelmar_FACE_RESULT[kMaxResults]);
        if (!m_results) {
            ZMessageBox::showMessage(tr("Search Failed!"), ZMessageBox::Ok);
            return;
        }
    }
    std::memset(m_results.get(), 0, sizeof(Kelmar_FACE_RESULT) * kMaxResults);
    int count = 0;
    const int r = CCommon::GetInstance()->SearchFaceRecords(deviceId, &condition, m_results.get(), kMaxResults, &count);
    if (r < 0)
        ZMessageBox::showMessage(tr("Search Failed!"), ZMessageBox::Ok);
    // The device's count is believed only as far as the room it was given.
    count = std::max(0, std::min(count, kMaxResults));
    if (!m_threshold->text().isEmpty())
        count = faceresults::keepAtLeast(m_results.get(), count, m_threshold->text().toInt());
    m_resultCount = count;
    m_list->showResults(deviceId, m_results.get(), count);
    m_pics->showResults(deviceId, m_results.get(), count);
}

void SearchResultRightWidget::popCalendar(int target, QDateTimeEdit* edit)
{
    m_calendarTarget = target;
    QObject* from = sender();
    if (!from)
        return;
    const QDateTime value = QDateTime::fromString(edit->text(), QString::fromLatin1(kTimeFormat));
    m_calendar->moveToPoint(QCursor::pos()); // the pop-up is a window of its own: screen coordinates
    m_calendar->setDateTime(value);
    if (!m_calendar->isVisible()) {
        m_calendar->show();
        m_calendar->raise();
    }
}

void SearchResultRightWidget::popCalenderStart()
{
    popCalendar(0, m_start);
}

void SearchResultRightWidget::popCalenderStop()
{
    popCalendar(1, m_end);
}

void SearchResultRightWidget::selectCurrentCalender(QDateTime dateTime)
{
    if (m_calendarTarget == 0)
        m_start->setDateTime(dateTime);
    else if (m_calendarTarget == 1)
        m_end->setDateTime(dateTime);
    m_calendar->hide();
}

void SearchResultRightWidget::onResetBtnClicked()
{
    m_list->clearResults();
    m_pics->clearResults();
    m_detail->clearResults();
    m_stack->setCurrentIndex(0);
    setToggles(Toggles::List);
    emit signalResetLeftWidget();
}

void SearchResultRightWidget::slotShowCompareInfo()
{
    m_stack->setCurrentIndex(0);
    setToggles(Toggles::List);
}

void SearchResultRightWidget::slotShowComparePic()
{
    m_stack->setCurrentIndex(1);
    setToggles(Toggles::Thumbnails);
}

void SearchResultRightWidget::slotReturnToPic()
{
    slotShowComparePic();
}

void SearchResultRightWidget::slotShowDetail(QList<Kelmar_FACE_RESULT> info)
{
    m_stack->setCurrentIndex(2);
    setToggles(Toggles::Detail);
    m_detail->showResults(m_currentDevice, info);
}

void SearchResultRightWidget::slotDeviceBoxChanged(int n)
{
    if (m_devices->itemData(n, Qt::UserRole).toInt() != m_currentDevice)
        resetViews();
}

void SearchResultRightWidget::slotDeviceChange(int nDev, int nMode)
{
    if (nMode == 0) {
        DeviceRecord device;
        if (!CDevManager::GetInstance()->GetDeviceInfo(nDev, device) || device.devclass != 3)
            return;
        if (m_devices->findData(nDev, Qt::UserRole) < 0)
            m_devices->addItem(QIcon(), device.name, nDev);
    } else if (nMode == 2) {
        const int index = m_devices->findData(nDev, Qt::UserRole);
        if (index >= 0)
            m_devices->removeItem(index);
        if (nDev == m_currentDevice)
            resetViews();
    }
}
