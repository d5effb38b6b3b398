/*
 * Builds the panel where the operator sets up an alarm search and turns its widgets into one
 * SearchEventInfo. The constructor fills the widgets first and connects them last, so filling them
 * sets off no slot of the panel. Channels come from the ticked device tree or from a saved search,
 * and picking a saved search copies its times, type and status back into the fields.
 * onClickedSearch checks the input, stores the search if it came from the tree, and emits
 * goSearchLog. One calendar serves both ends of the time range, with m_calendarTarget telling
 * which end the next pick sets.
 */
#include "RightEventTypeWidget.h"

#include "EventPlanManage.h"
#include "GbInitials.h"
#include "GlobalDataCenter.h"
#include "HistoryWidget.h"
#include "SqlLogDatabase.h"
#include "SqlRecordText.h"
#include "Theme.h"
#include "common/EventPrompt.h"
#include "common/EventTexts.h"
#include "devicetree/DeviceTree.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/ZPressButton.h"
#include "smallinput/SearchButton.h"
#include "timeinput/DoubleHCalendarWidget.h"
#include "timeinput/ZTimeEdit.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// Without an AM/PM marker Qt takes HH and hh alike as hours 00 to 23, so 17:30:00 written with
// kFormat is read back unchanged with kParse.
const char* const kParse = "yyyy-MM-dd HH:mm:ss";
const char* const kFormat = "yyyy-MM-dd hh:mm:ss";

// Adds one choice whose code sits under Qt::UserRole, where onClickedSearch reads it back. The box
// must already hold a QStandardItemModel, as the cast gives null for any other model.
void addEntry(QComboBox* box, const QString& text, int code)
{
    auto* model = qobject_cast<QStandardItemModel*>(box->model());
    auto* item = new QStandardItem(box->fontMetrics().elidedText(text, Qt::ElideRight, qMax(box->width(), 60)));
    item->setToolTip(text);
    item->setData(code, Qt::UserRole);
    model->appendRow(item);
}

} // namespace

// Joins the current date and a time such as 23:59:59 and parses the result. The time must match
// HH:mm:ss, or the QDateTime is invalid. The date is read on each call, so after midnight the
// calendar proposes the new day.
QDateTime RightEventTypeWidget::todayAt(const char* time)
{
    return QDateTime::fromString(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
                                     + QLatin1String(time),
                                 QString::fromLatin1(kParse));
}

RightEventTypeWidget::RightEventTypeWidget(QWidget* parent) : QWidget(parent)
{
    setContentsMargins(0, 1, 0, 0);
    Theme* theme = Theme::instance();
    auto* titleBar = new QWidget(this);
    titleBar->setFixedHeight(33);
    titleBar->setStyleSheet(QStringLiteral("QWidget{ background:%1; }").arg(theme->labelBgColor().name()));
    auto* titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(6, 6, 6, 6);
    titleLayout->setSpacing(0);
    auto* title = new QLabel(tr("Run event"), titleBar);
    title->setStyleSheet(QStringLiteral("QLabel{ font-size:14px; color:white; background:transparent; }"));
    titleLayout->addWidget(title);
    titleLayout->addStretch();

    auto* content = new QWidget(this);
    content->setStyleSheet(QStringLiteral(
        "QWidget{ background:%1; color:white; font-family:\"微软雅黑\"; }"
        "QLineEdit{ border:1px solid #8F8F8F; border-radius:2px; background:transparent; color:white; }"
        "QComboBox{ color:white; background:transparent; border:1px solid #8f8f8f; }"
        "QComboBox::down-arrow{ image:url(:/common/down); } QComboBox QAbstractItemView{ background:#253143; }"
        "QRadioButton{ font-size:12px; color:white; spacing:5px; }"
        "QRadioButton::indicator{ width:12px; height:12px; }"
        "QRadioButton::indicator:checked{ image:url(:/common/radio_checked); }"
        "QRadioButton::indicator:unchecked{ image:url(:/common/radio_normal); }")
                               .arg(theme->contentColor().name()));
    auto* column = new QVBoxLayout(content);
    column->setSpacing(10);
    column->setContentsMargins(5, 6, 6, 6);
    m_deviceRadio = new QRadioButton(tr("Device"), content);
    m_historyRadio = new QRadioButton(tr("History"), content);
    auto* radios = new QHBoxLayout;
    radios->setSpacing(5);
    radios->setContentsMargins(2, 0, 2, 0);
    radios->addWidget(m_deviceRadio);
    radios->addWidget(m_historyRadio);
    column->addLayout(radios);
    m_keyword = new QLineEdit(content);
    m_keyword->setFixedHeight(24);
    m_keyword->setPlaceholderText(tr("Search"));
    m_keywordButton = new SearchButton(m_keyword);
    column->addWidget(m_keyword);
    m_sources = new QStackedWidget(content);
    m_sources->setFixedHeight(370);
    m_tree = new DeviceTree(m_sources);
    m_tree->setCheckable(true, true);
    m_tree->loadTree(6);
    m_history = new HistoryWidget(m_sources);
    m_sources->addWidget(m_tree);
    m_sources->addWidget(m_history);
    column->addWidget(m_sources);
    m_time = new ZTimeEdit(content);
    column->addWidget(m_time);
    m_calendar = new DoubleHCalendarWidget(this);
    m_calendar->setFixedSize(450, 240);
    m_calendar->hide();
    auto* boxes = new QVBoxLayout;
    boxes->setSpacing(5);
    boxes->setContentsMargins(0, 0, 0, 0);
    m_typeBox = new QComboBox(content);
    m_typeBox->setFixedHeight(30);
    m_typeBox->setModel(new QStandardItemModel(m_typeBox));
    m_disposeBox = new QComboBox(content);
    m_disposeBox->setFixedHeight(30);
    m_disposeBox->setModel(new QStandardItemModel(m_disposeBox));
    boxes->addWidget(new QLabel(tr("Event type:"), content));
    boxes->addWidget(m_typeBox);
    boxes->addWidget(new QLabel(tr("Dispose Status:"), content));
    boxes->addWidget(m_disposeBox);
    column->addLayout(boxes);
    m_search = new ZPressButton(content);
    m_search->setText(tr("Search"));
    m_search->setFixedHeight(24);
    m_search->setMinimumWidth(170);
    m_search->setCursor(Qt::PointingHandCursor);
    m_search->setButtonColors(theme->selectedColor(), theme->selectedColor(), Qt::white);
    column->addWidget(m_search);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(titleBar);
    splitter->addWidget(content);
    splitter->setHandleWidth(1);
    for (int i = 0; i < splitter->count(); ++i)
        splitter->handle(i)->setDisabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    EventPlanManage* plans = EventPlanManage::getInstance();
    // The row order matters: onSlotUpdateHistory maps saved codes to these rows by number, for
    // instance code 20 to row 5. The optional types come after the fixed ones, so turning them on
    // moves no earlier row.
    addEntry(m_typeBox, tr("All"), 0);
    for (int code : {4, 2, 3, 5, 20, 21, 22})
        addEntry(m_typeBox, plans->getEventTypeName(code), code);
    if (GlobalDataCenter::getInstance()->getEnableSmart()) {
        for (int code : {50, 75, 100, 150, 180, 200, 280})
            addEntry(m_typeBox, plans->getEventTypeName(code), code);
    }
    // All carries -1 here because 0 is a dispose status of its own, while in the type box 0 is
    // free to mean all.
    addEntry(m_disposeBox, tr("All"), -1);
    for (int code : {0, 100, 1001, 1002})
        addEntry(m_disposeBox, EventTexts::disposeText(code), code);
    m_typeBox->setCurrentIndex(0);
    m_disposeBox->setCurrentIndex(0);
    m_time->setStartTime(todayAt("00:00:00"));
    m_time->setStopTime(todayAt("23:59:59"));
    // setChecked does not emit clicked, so the page is set by hand to match the ticked button.
    m_deviceRadio->setChecked(true);
    m_sources->setCurrentIndex(0);

    connect(m_search, &QPushButton::clicked, this, &RightEventTypeWidget::onClickedSearch);
    connect(m_keywordButton, &SearchButton::searchButtonClicked, this, &RightEventTypeWidget::keyFindSlot);
    connect(m_deviceRadio, &QRadioButton::clicked, this, &RightEventTypeWidget::onSlotClickedRadioButton);
    connect(m_historyRadio, &QRadioButton::clicked, this, &RightEventTypeWidget::onSlotClickedRadioButton);
    connect(m_history, &HistoryWidget::currentSelectHistoryId, this, &RightEventTypeWidget::onSlotUpdateHistory);
    connect(m_time, &ZTimeEdit::signalShowCalendar, this, &RightEventTypeWidget::onClickedTimeSelect);
    connect(m_calendar, &DoubleHCalendarWidget::signalShowDataTime, this, &RightEventTypeWidget::selectCurrentCalender);
    // Row 4 holds code 5, as the rows after All are 4, 2, 3, 5; it is the one row that loads the
    // tree with 7 instead of 6. A type inserted before it would shift the match.
    connect(m_typeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { m_tree->loadTree(index == 4 ? 7 : 6); });
}

void RightEventTypeWidget::clearCheckedChannels()
{
    m_tree->setChannelChecked(0, 0, 0, false);
}

QList<svc::ChannelRecord> RightEventTypeWidget::checkedChannels() const
{
    QList<svc::ChannelRecord> list;
    m_tree->getCheckedChannelList(list);
    return list;
}

void RightEventTypeWidget::reloadDeviceTree()
{
    m_tree->loadTree(6);
}

void RightEventTypeWidget::onSlotClickedRadioButton()
{
    if (sender() == m_deviceRadio)
        m_sources->setCurrentIndex(0);
    else if (sender() == m_historyRadio)
        m_sources->setCurrentIndex(1);
}

// The checks run before anything is stored or emitted. A search from the saved list takes only its
// channel from the chosen entry; times, type and status come from the fields, so edits made after
// picking the entry count.
void RightEventTypeWidget::onClickedSearch()
{
    QDateTime start, stop;
    m_time->getTime(start, stop);
    if (!start.isValid() || !stop.isValid()) {
        EventPrompt::ask(tr("Time is not a valid time!"), ZMessageBox::Ok);
        return;
    }
    if (stop < start) {
        EventPrompt::ask(tr("End time must be greater than or equal to start time!"), ZMessageBox::Ok);
        return;
    }
    SearchEventInfo record;
    if (m_deviceRadio->isChecked()) {
        QList<svc::ChannelRecord> list;
        m_tree->getCheckedChannels(list, true);
        if (list.isEmpty()) {
            EventPrompt::ask(tr("Select channel,please!"), ZMessageBox::Ok);
            return;
        }
        for (const svc::ChannelRecord& c : list)
            record.channels.append(qMakePair(c.myDevice, c.waynum));
    } else if (m_historyRadio->isChecked()) {
        SearchLogRecord saved;
        if (!m_history->currentSearchLog(saved) || saved.devid <= 0)
            return;
        record.channels.append(qMakePair(static_cast<int>(saved.devid), saved.chanid));
    }
    record.startTime = start.toString(QString::fromLatin1(kFormat));
    record.endTime = stop.toString(QString::fromLatin1(kFormat));
    record.alarmType = m_typeBox->currentData(Qt::UserRole).toInt();
    record.dealResult = m_disposeBox->currentData(Qt::UserRole).toInt();
    // Only a search from the tree is stored, as one repeated from the saved list came from there.
    // Each channel gets a record of its own: three ticked channels give three addSearchLog calls
    // with the same times and codes.
    if (m_deviceRadio->isChecked()) {
        for (const auto& pair : record.channels) {
            SearchLogRecord row;
            row.devid = pair.first;
            row.chanid = pair.second;
            SqlRecordText::copy(row.tmbegin, record.startTime);
            SqlRecordText::copy(row.tmend, record.endTime);
            row.alarmtype = record.alarmType;
            row.dealtype = record.dealResult;
            SqlLogDatabase::instance()->addSearchLog(row);
        }
        m_history->reloadHistory();
    }
    emit goSearchLog(record);
}

// Puts a saved search back into the fields, without starting it. An index of 0 or below is
// ignored, and so is an entry that currentSearchLog cannot deliver; the fields then keep their
// values.
void RightEventTypeWidget::onSlotUpdateHistory(int index)
{
    if (index <= 0)
        return;
    SearchLogRecord saved;
    if (!m_history->currentSearchLog(saved))
        return;
    m_time->setStartTime(QDateTime::fromString(QString::fromUtf8(saved.tmbegin), QString::fromLatin1(kParse)));
    m_time->setStopTime(QDateTime::fromString(QString::fromUtf8(saved.tmend), QString::fromLatin1(kParse)));
    int typeRow = 0;
    // Turns the stored code into the row the constructor gave it: code 5 was the fourth type added
    // after All, so it goes to row 4. The cases must follow any change in that order.
    switch (saved.alarmtype) {
    case 4: typeRow = 1; break;
    case 2: typeRow = 2; break;
    case 3: typeRow = 3; break;
    case 5: typeRow = 4; break;
    case 20: typeRow = 5; break;
    case 21: typeRow = 6; break;
    case 22: typeRow = 7; break;
    default: typeRow = 0; break;
    }
    // A change of row also reloads the device tree, through the connection made in the
    // constructor.
    m_typeBox->setCurrentIndex(typeRow);
    int disposeRow = 0;
    // Status 0 has row 1 to itself and differs from All, which was added with -1 and is reached
    // through default.
    switch (saved.dealtype) {
    case 0: disposeRow = 1; break;
    case 100: disposeRow = 2; break;
    case 1001: disposeRow = 3; break;
    case 1002: disposeRow = 4; break;
    default: disposeRow = 0; break;
    }
    m_disposeBox->setCurrentIndex(disposeRow);
}

// Called with true to filter and with false to undo it. Both act on the source page now shown: the
// tree has its own filter calls, while the saved searches are hidden or shown here item by item.
void RightEventTypeWidget::keyFindSlot(bool flag)
{
    if (!flag) {
        m_keywordButton->showSearchIcon();
        m_keyword->clear();
        if (m_sources->currentIndex() == 0) {
            m_tree->showAllItems();
        } else {
            for (int i = 0; i < m_history->topLevelItemCount(); ++i)
                m_history->topLevelItem(i)->setHidden(false);
        }
        return;
    }
    const QString key = m_keyword->text();
    if (key.trimmed().isEmpty()) {
        m_keywordButton->setSearchState(false);
        EventPrompt::ask(tr("The key can't be NULL!"), ZMessageBox::Ok);
        return;
    }
    m_keywordButton->showReturnIcon();
    if (m_sources->currentIndex() == 0) {
        m_tree->filterByText(key);
        return;
    }
    for (int i = 0; i < m_history->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_history->topLevelItem(i);
        // Saved searches are matched on what GbInitials::keyOf makes of column 0, not on the text
        // as displayed. Each item is set to hidden or visible on every pass, so a new key replaces
        // the last one instead of narrowing it.
        const QString initials = GbInitials::keyOf(item->text(0)).toLower();
        item->setHidden(!initials.contains(key, Qt::CaseInsensitive));
    }
}

// Opens the calendar for the start when which is 0 and for the end otherwise. It proposes the
// first or last second of today, not the value now in the field.
void RightEventTypeWidget::onClickedTimeSelect(int which)
{
    if (!m_calendar)
        return;
    QDateTime proposed;
    if (which == 0) {
        m_calendarTarget = 0;
        proposed = todayAt("00:00:00");
    } else {
        m_calendarTarget = 1;
        proposed = todayAt("23:59:59");
    }
    // Starts from the top left of the time field and goes 100 pixels right. Downwards, a panel 700
    // high and the calendar's 240 give 700 - 240 - 150 = 310 pixels.
    QPoint at = m_time->mapTo(this, QPoint(0, 0));
    at = mapToGlobal(at);
    at.rx() += 100;
    at.ry() += height() - m_calendar->height() - 150;
    // The pop-up is a window of its own: screen coordinates, kept on the time field's screen.
    m_calendar->moveToPoint(at, m_time);
    m_calendar->setDateTime(proposed);
    if (!m_calendar->isVisible()) {
        m_calendar->raise();
        m_calendar->show();
    }
}

// After a start is picked, the calendar opens again at once for the end. It is hidden first
// because onClickedTimeSelect raises and shows it only when it is not visible.
void RightEventTypeWidget::selectCurrentCalender(const QDateTime& datetime)
{
    m_calendar->hide();
    if (m_calendarTarget == 0) {
        m_time->setStartTime(datetime);
        m_calendarTarget = 1;
        onClickedTimeSelect(1);
    } else {
        m_time->setStopTime(datetime);
    }
}

// A press on a free part of the panel closes the calendar without setting a time; a press that a
// child widget handles does not come through here.
void RightEventTypeWidget::mousePressEvent(QMouseEvent* event)
{
    if (m_calendar && m_calendar->isVisible())
        m_calendar->hide();
    QWidget::mousePressEvent(event);
}
