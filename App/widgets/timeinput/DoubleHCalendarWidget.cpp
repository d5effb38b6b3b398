#include "timeinput/DoubleHCalendarWidget.h"

#include "screens/ScreenPlacement.h"

#include "Theme.h"
#include "calendar/CalendarBasics.h"
#include "hostservices/InputResources.h"
#include "picturebuttons/ZPressButton.h"
#include "timeinput/ScrollerWidget.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString rgbArgs(QString sheet, const QColor& c)
{
    return sheet.arg(c.red()).arg(c.green()).arg(c.blue());
}

QStringList twoDigitNumbers(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    return list;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

DoubleHCalendarWidget::DoubleHCalendarWidget(QWidget* parent)
    : QWidget(parent)
{
    ensureInputWidgetResources();

    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowModality(Qt::ApplicationModal);
    m_highlightStyle = QStringLiteral("background-color:rgb(73,128,255);color:#ffffff;");
    m_plainStyle = QStringLiteral("background-color:transparent;color:#ffffff;");

    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("calendar"));

    auto* timeBar = new QWidget(this);
    timeBar->setFixedHeight(39);
    auto* timeBarLayout = new QHBoxLayout(timeBar);
    timeBarLayout->setContentsMargins(0, 0, 0, 0);
    timeBarLayout->setSpacing(0);
    m_hourLabel = new QLabel(QStringLiteral("00"), timeBar);
    m_minuteLabel = new QLabel(QStringLiteral("00"), timeBar);
    m_secondLabel = new QLabel(QStringLiteral("00"), timeBar);
    m_hourLabel->setObjectName(QStringLiteral("hourLabel"));
    m_minuteLabel->setObjectName(QStringLiteral("minuteLabel"));
    m_secondLabel->setObjectName(QStringLiteral("secondLabel"));
    auto* colon1 = new QLabel(QStringLiteral(":"), timeBar);
    auto* colon2 = new QLabel(QStringLiteral(":"), timeBar);
    timeBarLayout->addStretch();
    for (QLabel* label : {m_hourLabel, colon1, m_minuteLabel, colon2, m_secondLabel}) {
        label->setFixedHeight(20);
        timeBarLayout->addWidget(label);
    }
    timeBarLayout->addStretch();
    timeBar->setStyleSheet(rgbArgs(QStringLiteral("font-size:12px;color:#ffffff;background-color:rgb(%1,%2,%3)"),
                                   Theme::instance()->labelBgColor()));

    m_hourColumn = new ScrollerWidget(this);
    m_minuteColumn = new ScrollerWidget(this);
    m_secondColumn = new ScrollerWidget(this);
    m_hourColumn->setObjectName(QStringLiteral("hourColumn"));
    m_minuteColumn->setObjectName(QStringLiteral("minuteColumn"));
    m_secondColumn->setObjectName(QStringLiteral("secondColumn"));
    auto* columnRow = new QHBoxLayout;
    columnRow->setContentsMargins(0, 0, 0, 0);
    columnRow->setSpacing(0);
    columnRow->addWidget(m_hourColumn);
    columnRow->addWidget(m_minuteColumn);
    columnRow->addWidget(m_secondColumn);

    auto* timePanel = new QVBoxLayout;
    timePanel->setContentsMargins(0, 0, 0, 0);
    timePanel->setSpacing(0);
    timePanel->addWidget(timeBar);
    timePanel->addLayout(columnRow);

    auto* calendarRow = new QHBoxLayout;
    calendarRow->setContentsMargins(0, 0, 0, 0);
    calendarRow->addWidget(m_calendar);
    calendarRow->addSpacing(1);
    calendarRow->addLayout(timePanel);

    m_okButton = new ZPressButton(tr("OK"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    auto* bottomBar = new QWidget(this);
    bottomBar->setFixedHeight(36);
    auto* bottomLayout = new QHBoxLayout(bottomBar);
    bottomLayout->setContentsMargins(0, 4, 4, 4);
    bottomLayout->addStretch();
    bottomLayout->addWidget(m_okButton);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(1);
    outer->addLayout(calendarRow);
    outer->addWidget(bottomBar);

    configureCalendar();

    connect(m_calendar, SIGNAL(clicked(QDate)), this, SLOT(clickedCalendar(QDate)));
    connect(m_okButton, SIGNAL(clicked()), this, SLOT(onSlotClickedOk()));
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, [this](int year, int month) {
        if (m_settingDateTime)
            return; // the owner's value is not a choice of the operator
        m_chosenDate = pageTurnDate(year, month, QDate::currentDate());
        m_dateChosen = true;
    });
    connect(m_hourColumn, SIGNAL(signalPress(QString)), this, SLOT(onSlotChangeTime(QString)));
    connect(m_minuteColumn, SIGNAL(signalPress(QString)), this, SLOT(onSlotChangeTime(QString)));
    connect(m_secondColumn, SIGNAL(signalPress(QString)), this, SLOT(onSlotChangeTime(QString)));

    m_hourColumn->setItems(twoDigitNumbers(24));
    m_minuteColumn->setItems(twoDigitNumbers(60));
    m_secondColumn->setItems(twoDigitNumbers(60));
}

void DoubleHCalendarWidget::configureCalendar()
{
    applyCalendarBasics(m_calendar);

    if (auto* prev = m_calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth")))
        prev->setIcon(QIcon(QStringLiteral(":/common/first-page-white")));
    if (auto* next = m_calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth")))
        next->setIcon(QIcon(QStringLiteral(":/common/last-page-white")));

    Theme* theme = Theme::instance();
    const QColor label = theme->labelBgColor();
    const QColor content = theme->contentColor();
    const QColor selected = theme->selectedColor();
    auto rgb = [](const QColor& c) {
        return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
    };
    m_calendar->setStyleSheet(
        QStringLiteral("QMenu{font-size:12px;width:100px;color:#ffffff;background-color:%1;}"
                       "QToolButton{color:#ffffff;qproperty-iconSize:24px 24px;background-color:%1;width:72px;height:30px;}"
                       "QAbstractItemView{background-color:%2;color:#ffffff;selection-background-color:%3;}"
                       "QToolButton::menu-arrow{}"
                       "QToolButton::menu-button{}"
                       "QToolButton::menu-indicator{width:50px;}"
                       "QToolButton::menu-indicator:pressed,QToolButton::menu-indicator:open{top:10px;left:10px;}"
                       "QListView{color:#ffffff;background-color:%2;}"
                       "QSpinBox{color:#ffffff;background-color:%1;width:50px;}"
                       "QSpinBox::up-button{subcontrol-origin:border;subcontrol-position:top right;width:20px;}"
                       "QSpinBox::down-button{subcontrol-origin:border;subcontrol-position:bottom right;width:20px;}")
            .arg(rgb(label), rgb(content), rgb(selected)));

    // Saturday and Sunday look like the other days: white on the back colour.
    QTextCharFormat header;
    header.setBackground(QBrush(theme->backColor()));
    header.setForeground(QBrush(QColor(QStringLiteral("#ffffff"))));
    m_calendar->setHeaderTextFormat(header);
    m_calendar->setWeekdayTextFormat(Qt::Saturday, header);
    m_calendar->setWeekdayTextFormat(Qt::Sunday, header);

    m_okButton->setFixedSize(40, 25);
    m_okButton->setButtonColors(selected, selected, Qt::white);
}

void DoubleHCalendarWidget::moveToPoint(const QPoint& p, const QWidget* field)
{
    const QPoint wanted(p.x() - width() - 20, p.y());
    if (field)
        ScreenPlacement::place(this, wanted, field);
    else
        ScreenPlacement::place(this, wanted, p);
}

void DoubleHCalendarWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DoubleHCalendarWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The pop-up holds the program: it takes the keys, so that Escape reaches it.
    activateWindow();
    setFocus(Qt::PopupFocusReason);
}

void DoubleHCalendarWidget::setDateTime(QDateTime dt)
{
    // Selecting the owner's date may move the calendar to another month; that is not a
    // page turn of the operator, so it must not replace the date chosen.
    m_settingDateTime = true;
    m_calendar->setSelectedDate(dt.date());
    m_settingDateTime = false;
    const QTime time = dt.time();
    m_hourLabel->setText(twoDigits(time.hour()));
    m_minuteLabel->setText(twoDigits(time.minute()));
    m_secondLabel->setText(twoDigits(time.second()));
    m_hour = time.hour();
    m_minute = time.minute();
    m_second = time.second();
}

QDate DoubleHCalendarWidget::pageTurnDate(int year, int month, const QDate& today)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return QDate();
    // A month shorter than today's day number gets its last day, never an invalid date.
    return QDate(year, month, qMin(today.day(), first.daysInMonth()));
}

void DoubleHCalendarWidget::clickedCalendar(QDate date)
{
    m_chosenDate = date;
    m_dateChosen = true;
}

void DoubleHCalendarWidget::onSlotClickedOk()
{
    if (!m_dateChosen)
        m_chosenDate = m_calendar->selectedDate();
    emit signalShowDataTime(QDateTime(m_chosenDate, QTime(m_hour, m_minute, m_second, 0), Qt::LocalTime));
    m_dateChosen = false;
}

void DoubleHCalendarWidget::onSlotChangeTime(QString text)
{
    const QObject* from = sender();
    QLabel* label = nullptr;
    int* part = nullptr;
    if (from == m_hourColumn) {
        label = m_hourLabel;
        part = &m_hour;
    } else if (from == m_minuteColumn) {
        label = m_minuteLabel;
        part = &m_minute;
    } else if (from == m_secondColumn) {
        label = m_secondLabel;
        part = &m_second;
    } else {
        return;
    }
    label->setText(text);
    *part = text.toInt(nullptr, 10);
    highlight(label);
}

void DoubleHCalendarWidget::highlight(QLabel* chosen)
{
    for (QLabel* label : {m_hourLabel, m_minuteLabel, m_secondLabel})
        label->setStyleSheet(label == chosen ? m_highlightStyle : m_plainStyle);
}

void DoubleHCalendarWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(), Theme::instance()->backColor());
    painter.fillRect(QRect(0, 0, width(), m_calendar->height() + 2), QColor(QStringLiteral("#425067")));
}
