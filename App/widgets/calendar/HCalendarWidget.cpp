#include "HCalendarWidget.h"

#include "screens/ScreenPlacement.h"

#include "Theme.h"
#include "calendar/CalendarBasics.h"
#include "picturebuttons/ZPressButton.h"
#include "resources/CoreResources.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTextCharFormat>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

const char* const kCalendarSheet =
    "QMenu { font-size:12px; width:100px;color:#ffffff;background-color:rgb(%1,%2,%3);}"
    "QToolButton { color:#ffffff;icon-size: 24px,24px; background-color:rgb(%1,%2,%3);width: 72px; height: 30px; }"
    "QAbstractItemView { background-color:rgb(%4,%5,%6);color:#ffffff;selection-background-color:rgb(%7,%8,%9); }"
    "QToolButton::menu-arrow {}QToolButton::menu-button {}QToolButton::menu-indicator { width: 50px; }"
    "QToolButton::menu-indicator:pressed,QToolButton::menu-indicator:open{ top: 10px; left: 10px; }"
    "QListView { color:#ffffff;background-color:rgb(%10,%11,%12); }"
    "QSpinBox{ color:#ffffff;background-color: #449aea; width: 50px; }"
    "QSpinBox::up-button { subcontrol-origin: border;subcontrol-position: top right; width: 20px;}"
    "QSpinBox::down-button {subcontrol-origin: border;subcontrol-position: bottom right; width: 20px;}";

} // namespace

HCalendarWidget::HCalendarWidget(QWidget* parent)
    : QWidget(parent)
{
    orvane::ensureCoreResources();
    Theme* theme = Theme::instance();
    setFixedSize(288, 220);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowModality(Qt::ApplicationModal);

    m_calendar = new QCalendarWidget(this);
    m_timeEdit = new QTimeEdit(this);
    const QColor label = theme->labelBgColor();
    m_timeEdit->setStyleSheet(QStringLiteral("QTimeEdit{background:rgb(%1,%2,%3);border-style:solid;border-color:#c7c7c7;"
                                             "color:#ffffff;font-size:12px;}")
                                  .arg(label.red())
                                  .arg(label.green())
                                  .arg(label.blue()));
    m_timeEdit->setFixedHeight(25);
    m_timeEdit->setDisplayFormat(QStringLiteral("hh:mm:ss"));

    m_okButton = new ZPressButton(tr("Ok"), this);
    m_cancelButton = new ZPressButton(tr("Cancel"), this);
    for (ZPressButton* button : {m_okButton, m_cancelButton}) {
        button->setFixedSize(80, 25);
        button->setButtonColors(theme->selectedColor(), theme->selectedColor(), Qt::white);
    }

    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(5);
    m_layout->setContentsMargins(1, 1, 1, 1);
    m_layout->addWidget(m_calendar);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->setContentsMargins(2, 1, 2, 1);
    row->addWidget(m_timeEdit);
    row->addWidget(m_okButton);
    row->addWidget(m_cancelButton);
    m_layout->addLayout(row);

    applyCalendarBasics(m_calendar);
    QTextCharFormat header;
    header.setBackground(theme->backColor());
    m_calendar->setHeaderTextFormat(header);
    const QColor back = theme->backColor();
    const QColor selected = theme->selectedColor();
    m_calendar->setStyleSheet(QString::fromLatin1(kCalendarSheet)
                                  .arg(label.red()).arg(label.green()).arg(label.blue())
                                  .arg(back.red()).arg(back.green()).arg(back.blue())
                                  .arg(selected.red()).arg(selected.green()).arg(selected.blue())
                                  .arg(back.red()).arg(back.green()).arg(back.blue()));

    connect(m_calendar, &QCalendarWidget::clicked, this, &HCalendarWidget::clickedCalendar);
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, &HCalendarWidget::onPageChanged);
    connect(m_okButton, &QPushButton::clicked, this, &HCalendarWidget::onSlotClickedOk);
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::hide);
}

void HCalendarWidget::moveToPoint(const QPoint& p, const QWidget* field)
{
    const QPoint wanted(p.x() - width() - 20, p.y());
    if (field)
        ScreenPlacement::place(this, wanted, field);
    else
        ScreenPlacement::place(this, wanted, p);
}

void HCalendarWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HCalendarWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The pop-up holds the program: it takes the keys, so that Escape reaches it.
    activateWindow();
    setFocus(Qt::PopupFocusReason);
}

void HCalendarWidget::setDateTime(const QDateTime& dateTime)
{
    // Presetting may flip the calendar's page; that is not the operator choosing a date.
    m_presetting = true;
    m_timeEdit->setTime(dateTime.time());
    m_calendar->setSelectedDate(dateTime.date());
    m_presetting = false;
}

void HCalendarWidget::clickedCalendar(QDate date)
{
    m_chosenTime = m_timeEdit->time();
    m_chosenDate = date;
    m_dateChosen = true;
}

void HCalendarWidget::onPageChanged(int year, int month)
{
    if (m_presetting)
        return;
    // Keep today's day number, clamped to the new month's length so that flipping from the
    // 31st to a shorter month never yields an invalid date.
    const QDate first(year, month, 1);
    if (!first.isValid())
        return;
    m_chosenDate = QDate(year, month, qMin(today().day(), first.daysInMonth()));
    m_dateChosen = true;
}

void HCalendarWidget::onSlotClickedOk()
{
    m_chosenTime = m_timeEdit->time();
    if (!m_dateChosen)
        m_chosenDate = m_calendar->selectedDate();
    emit clicked(QDateTime(m_chosenDate, m_chosenTime));
    hide();
    m_dateChosen = false;
}
