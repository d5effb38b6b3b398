#include "opLogRightWidget.h"

#include "LogRecords.h"
#include "Theme.h"
#include "dialogs/ZMessageBox.h"
#include "hostservices/UiFont.h"
#include "picturebuttons/ZPressButton.h"
#include "timeinput/DoubleHCalendarWidget.h"
#include "timeinput/ZTimeEdit.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const char* const kFormat = "yyyy-MM-dd hh:mm:ss";

struct TypeChoice
{
    const char* text;
    int code;
};

const TypeChoice kChoices[] = {
    {QT_TRANSLATE_NOOP("opLogRightWidget", "All"), 0},
    {QT_TRANSLATE_NOOP("opLogRightWidget", "User login"), OpLogUserLogin},
    {QT_TRANSLATE_NOOP("opLogRightWidget", "User logout"), OpLogUserLogout},
    {QT_TRANSLATE_NOOP("opLogRightWidget", "Exit app"), OpLogShutdown},
    {QT_TRANSLATE_NOOP("opLogRightWidget", "download"), OpLogVideoDownload},
    {QT_TRANSLATE_NOOP("opLogRightWidget", "PTZ control"), OpLogPtzControl},
    {QT_TRANSLATE_NOOP("opLogRightWidget", "Plan config"), OpLogPlanConfig},
};

} // namespace

opLogRightWidget::opLogRightWidget(QWidget* parent) : QWidget(parent)
{
    m_titleBar = new QWidget(this);
    m_titleBar->setFixedHeight(33);
    auto* titleLayout = new QHBoxLayout(m_titleBar);
    titleLayout->setSpacing(0);
    titleLayout->setContentsMargins(6, 6, 6, 6);
    m_titleLabel = new QLabel(m_titleBar);
    titleLayout->addWidget(m_titleLabel);
    titleLayout->addStretch();

    m_content = new QWidget(this);
    auto* contentLayout = new QVBoxLayout(m_content);
    contentLayout->setSpacing(10);
    contentLayout->setContentsMargins(5, 6, 6, 6);
    m_timeEdit = new ZTimeEdit(m_content);
    const QDate today = QDate::currentDate();
    m_timeEdit->setStartTime(QDateTime::fromString(today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"),
                                                   QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    m_timeEdit->setStopTime(QDateTime::currentDateTime());
    auto* typeRow = new QWidget(m_content);
    auto* grid = new QGridLayout(typeRow);
    grid->setSpacing(5);
    grid->setContentsMargins(0, 0, 0, 0);
    m_systemRadio = new QRadioButton(typeRow);
    m_typeCombo = new QComboBox(typeRow);
    m_typeCombo->setView(new QListView(m_typeCombo));
    grid->addWidget(m_systemRadio, 0, 0);
    grid->addWidget(m_typeCombo, 0, 1);
    m_searchButton = new ZPressButton(m_content);
    // The panel's button rules are the Search button's alone (the time editor has one too).
    m_searchButton->setObjectName(QStringLiteral("searchButton"));
    m_searchButton->setCursor(Qt::PointingHandCursor);
    m_searchButton->setFixedHeight(23);
    const QColor selected = Theme::instance()->selectedColor();
    m_searchButton->setButtonColors(selected, selected, Qt::white);
    contentLayout->addWidget(m_timeEdit);
    contentLayout->addWidget(typeRow);
    contentLayout->addWidget(m_searchButton);
    contentLayout->addStretch();

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setHandleWidth(1);
    splitter->addWidget(m_titleBar);
    splitter->addWidget(m_content);
    splitter->setStretchFactor(1, 1);
    for (int i = 0; i < splitter->count(); ++i)
        splitter->handle(i)->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    setContentsMargins(0, 1, 0, 0);

    m_calendar = new DoubleHCalendarWidget(this);
    m_calendar->setFixedSize(450, 240);
    m_calendar->hide();

    initStyle();
    initText();
    m_systemRadio->setChecked(true);
    connect(m_timeEdit, &ZTimeEdit::signalShowCalendar, this, &opLogRightWidget::onSlotPopCalendar);
    connect(m_calendar, &DoubleHCalendarWidget::signalShowDataTime, this, &opLogRightWidget::selectCurrentCalender);
    connect(m_searchButton, &QPushButton::clicked, this, &opLogRightWidget::onClickedSearch);
}

opLogRightWidget::~opLogRightWidget() = default;

void opLogRightWidget::initStyle()
{
    Theme* theme = Theme::instance();
    m_titleBar->setAttribute(Qt::WA_StyledBackground, true);
    m_titleBar->setStyleSheet(QStringLiteral("QWidget{ background:%1; }").arg(theme->labelBgColor().name()));
    m_titleLabel->setStyleSheet(QStringLiteral("QLabel{ font-size:14px; color:white; background:transparent; }"));
    m_content->setAttribute(Qt::WA_StyledBackground, true);
    m_content->setFont(QFont(UiFont::family()));
    const QString selected = theme->selectedColor().name();
    m_content->setStyleSheet(
        QStringLiteral("QWidget{ background:%1; color:white; }"
                       "QRadioButton{ font-size:12px; color:white; }"
                       "QRadioButton::indicator:checked{ image:url(:/common/radio_checked); }"
                       "QRadioButton::indicator:unchecked{ image:url(:/common/radio_normal); }"
                       "QComboBox{ color:white; background:transparent; border:1px solid grey; }"
                       "QComboBox::down-arrow{ image:url(:/common/down); }"
                       "QComboBox QAbstractItemView{ background:%1; color:white; selection-background-color:%2; }"
                       "QPushButton#searchButton{ color:black; background:white; min-width:170px; min-height:20px; "
                       "border:none; }"
                       "QPushButton#searchButton:hover, QPushButton#searchButton:pressed{ color:white; background:%2; }")
            .arg(theme->contentColor().name(), selected));
}

void opLogRightWidget::initText()
{
    m_titleLabel->setText(tr("Operation log"));
    m_systemRadio->setText(tr("System:"));
    const int current = qMax(0, m_typeCombo->currentIndex());
    m_typeCombo->clear();
    for (const TypeChoice& choice : kChoices)
        m_typeCombo->addItem(tr(choice.text), choice.code);
    m_typeCombo->setCurrentIndex(current);
    m_searchButton->setText(tr("Search"));
}

void opLogRightWidget::onSlotPopCalendar(int field)
{
    if (!m_calendar)
        return;
    const QDate today = QDate::currentDate();
    QDateTime preset;
    if (field == 0) {
        m_calendarTarget = 0;
        preset = QDateTime(today, QTime(0, 0, 0));
    } else {
        m_calendarTarget = 1;
        preset = QDateTime(today, QTime(23, 59, 59));
    }
    // The editor sits in the content area: its place in the panel, on the screen, since the
    // pop-up is a window of its own.
    const QPoint at = mapToGlobal(m_timeEdit->mapTo(this, QPoint(0, 0)));
    m_calendar->moveToPoint(QPoint(at.x() + 100, at.y() - m_calendar->height() + height()), m_timeEdit);
    m_calendar->setDateTime(preset);
    if (!m_calendar->isVisible())
        m_calendar->show();
}

void opLogRightWidget::selectCurrentCalender(const QDateTime& chosen)
{
    m_calendar->hide();
    if (m_calendarTarget == 0) {
        m_timeEdit->setStartTime(chosen);
        m_calendarTarget = 1;
        onSlotPopCalendar(1);
    } else {
        m_timeEdit->setStopTime(chosen);
    }
}

void opLogRightWidget::mousePressEvent(QMouseEvent* event)
{
    if (m_calendar && m_calendar->isVisible())
        m_calendar->hide();
    QWidget::mousePressEvent(event);
}

void opLogRightWidget::onClickedSearch()
{
    QDateTime start;
    QDateTime stop;
    m_timeEdit->getTime(start, stop);
    if (!start.isValid() || !stop.isValid()) {
        ZMessageBox::showMessage(tr("Time is not a valid time!"), ZMessageBox::Ok);
        return;
    }
    if (stop < start) {
        ZMessageBox::showMessage(tr("End time must be greater than or equal to start time!"), ZMessageBox::Ok);
        return;
    }
    submitSearch();
}

void opLogRightWidget::submitSearch()
{
    SearchEventInfo condition;
    condition.searchScope = 1;
    condition.alarmType = m_systemRadio->isChecked() ? m_typeCombo->currentData().toInt() : 0;
    condition.dealResult = 0;
    QDateTime start;
    QDateTime stop;
    m_timeEdit->getTime(start, stop);
    if (!start.isValid() || !stop.isValid()) {
        ZMessageBox::showMessage(tr("Time is not a valid time!"), ZMessageBox::Ok);
        return;
    }
    condition.startTime = start.toString(QLatin1String(kFormat));
    condition.endTime = stop.toString(QLatin1String(kFormat));
    emit goSearchLog(condition);
}
