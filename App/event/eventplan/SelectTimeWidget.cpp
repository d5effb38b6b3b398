/*
 * Lets the operator compose one day's schedule from up to four periods and pick the weekdays it
 * applies to. All input ends up in two byte arrays: m_slots with 96 quarter hours and m_days with
 * 7 days. setWeek and setDayTime prefill the window, the all-day and all-week boxes fill their
 * array directly, and checkAndSend builds the rest from the edits and boxes. The result leaves by
 * signal just before the window closes and deletes itself, so a caller must connect beforehand.
 */
#include "SelectTimeWidget.h"
#include "frames/WindowDrag.h"

#include "Theme.h"
#include "WeekSchedule.h"
#include "common/EventPrompt.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/ZPressButton.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {
const char* const kCheckBoxStyle =
    "QCheckBox{color:#ffffff;}QCheckBox::indicator:unchecked{image:url(:/common/checkbox);}"
    "QCheckBox::indicator:checked{image:url(:/common/checkbox_checked);}"
    "QCheckBox::indicator { subcontrol-origin: margin; subcontrol-position: left center; }"
    "QCheckBox:disabled { background-color: transparent; }";
// A quarter hour in milliseconds, 900000. Dividing a time of day by it gives the slot: 08:30 is
// 30600000 ms, slot 34.
constexpr int kQuarterMs = 15 * 60 * 1000;
const char kArmed = static_cast<char>(WeekSchedule::kArmed);

// Start and end of a period both default to 00:00, and such an empty span arms no slot, so unused
// periods need no special mark.
QTimeEdit* timeEdit(QWidget* parent, const QTime& time = QTime(0, 0))
{
    auto* edit = new QTimeEdit(time, parent);
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    return edit;
}
}  // namespace

SelectTimeWidget::SelectTimeWidget(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Window)
    , m_shadow(QStringLiteral(":/background/shadow"))
{
    WindowDrag::install(this);
    // Closing by OK or Cancel destroys the object, so it has to be created with new and not used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // Lets the transparent parts of the shadow picture drawn in paintEvent show what lies behind
    // the window.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(500, 320);
    setStyleSheet(QStringLiteral("QLabel{background-color:transparent;color:#ffffff;}"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 10, 15, 15);
    auto* note = new QLabel(tr("note:must be 15"), this);
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(note, 1);

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(40);
    grid->setVerticalSpacing(15);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 2);
    m_allDay = new QCheckBox(tr("all day:"), this);
    m_allDay->setStyleSheet(QLatin1String(kCheckBoxStyle));
    grid->addWidget(m_allDay, 0, 0, Qt::AlignRight);
    // These two edits are for display: they stay disabled, and no member keeps them.
    QTimeEdit* dayStart = timeEdit(this);
    QTimeEdit* dayEnd = timeEdit(this, QTime(23, 59));
    dayStart->setEnabled(false);
    dayEnd->setEnabled(false);
    grid->addWidget(dayStart, 0, 1);
    grid->addWidget(dayEnd, 0, 2);
    for (int n = 1; n <= 4; ++n) {
        auto* label = new QLabel(tr("Period ") + QString::number(n) + QLatin1Char(':'), this);
        grid->addWidget(label, n, 0, Qt::AlignRight);
        QTimeEdit* start = timeEdit(this);
        QTimeEdit* end = timeEdit(this);
        // Object names count from 0 while the labels count from 1: Period 1 has start_time0 and
        // end_time0.
        start->setObjectName(QStringLiteral("start_time%1").arg(n - 1));
        end->setObjectName(QStringLiteral("end_time%1").arg(n - 1));
        grid->addWidget(start, n, 1);
        grid->addWidget(end, n, 2);
        m_starts.append(start);
        m_ends.append(end);
    }
    layout->addLayout(grid);

    auto* days = new QHBoxLayout();
    m_allWeek = new QCheckBox(tr("all week"), this);
    m_allWeek->setStyleSheet(QLatin1String(kCheckBoxStyle));
    days->addWidget(m_allWeek);
    const QString names[7] = {tr("Mon"), tr("Tues"), tr("Wed"), tr("Thur"), tr("Fri"), tr("Sat"), tr("Sun")};
    for (int i = 0; i < 7; ++i) {
        auto* box = new QCheckBox(names[i], this);
        box->setStyleSheet(QLatin1String(kCheckBoxStyle));
        days->addWidget(box);
        m_dayBoxes.append(box);
    }
    layout->addLayout(days);

    layout->addStretch(1);
    auto* buttons = new QHBoxLayout();
    m_ok = new ZPressButton(tr("OK"), this);
    m_cancel = new ZPressButton(tr("Cancel"), this);
    for (ZPressButton* b : {m_ok, m_cancel}) {
        b->setFixedSize(72, 24);
        b->setButtonColors(Theme::instance()->selectedColor(), Theme::instance()->selectedColor(), Qt::white);
    }
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch(1);

    // clicked, unlike toggled, is not emitted by setChecked, so the handlers can set their own box
    // without being called again.
    connect(m_allDay, &QCheckBox::clicked, this, &SelectTimeWidget::onAllDay);
    connect(m_allWeek, &QCheckBox::clicked, this, &SelectTimeWidget::onAllWeek);
    connect(m_ok, &QPushButton::clicked, this, &SelectTimeWidget::checkAndSend);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
}

// Ticks the given day in addition to any already ticked. A day without a box is remembered but
// ticks nothing.
void SelectTimeWidget::setWeek(int day)
{
    m_day = day;
    if (QCheckBox* box = dayBox(day)) {
        box->setChecked(true);
    }
}

// Also called from setDayTime, hence the explicit setChecked. Ticking arms all slots and locks the
// period edits; unticking clears the slots and unlocks the edits. Both set the periods to 00:00,
// so entered times are not restored.
void SelectTimeWidget::onAllDay(bool checked)
{
    m_allDay->setChecked(checked);
    m_slots.fill(checked ? kArmed : '\0');
    for (int i = 0; i < 4; ++i) {
        for (QTimeEdit* edit : {m_starts[i], m_ends[i]}) {
            edit->setEnabled(!checked);
            edit->setTime(QTime(0, 0));
        }
    }
}

// While ticked, the day boxes are all on and locked. Unticking clears all seven, including the day
// chosen by setWeek.
void SelectTimeWidget::onAllWeek(bool checked)
{
    m_allWeek->setChecked(checked);
    m_days.fill(checked ? kArmed : '\0');
    for (QCheckBox* box : m_dayBoxes) {
        box->setChecked(checked);
        box->setEnabled(!checked);
    }
}

// Expects exactly 96 readable bytes. Runs of armed slots become periods: with slots 32 to 47
// armed, k = 32 sets a start of 08:00 and k = 48 an end of 12:00. The counters go on past four,
// but just the first four runs have edits to show them.
void SelectTimeWidget::setDayTime(const unsigned char quarters[96])
{
    m_slots = QByteArray(reinterpret_cast<const char*>(quarters), 96);
    int starts = 0;
    int ends = 0;
    bool inRun = false;
    for (int k = 0; k < 96; ++k) {
        const bool armed = quarters[k] == WeekSchedule::kArmed;
        if (armed && !inRun) {
            if (starts < 4) {
                m_starts[starts]->setTime(QTime(0, 0).addMSecs(k * kQuarterMs));
            }
            ++starts;
        } else if (!armed && inRun) {
            if (ends < 4) {
                m_ends[ends]->setTime(QTime(0, 0).addMSecs(k * kQuarterMs));
            }
            ++ends;
        }
        inRun = armed;
    }
    // A run that lasts to slot 95 meets no unarmed slot to end it, so it is closed here. QTime has
    // no 24:00, so 23:59 stands for midnight and checkAndSend turns it back into 96.
    if (inRun && ends < 4) {
        m_ends[ends]->setTime(QTime(23, 59));
    }
    // A fully armed day is shown as the all-day box instead of the 00:00 to 23:59 period set
    // above.
    if (m_slots.count(kArmed) == 96) {
        onAllDay(true);
        m_slots.fill(kArmed);
    }
}

// An end before its start stops the whole send and keeps the window open; equal times pass and arm
// nothing. Returns true once the signal is out.
bool SelectTimeWidget::checkAndSend()
{
    for (int n = 1; n <= 4; ++n) {
        if (m_ends[n - 1]->time() < m_starts[n - 1]->time()) {
            EventPrompt::ask(tr("Period ") + QString::number(n) + tr(",Begin time must less than end time!"),
                             ZMessageBox::Ok);
            return false;
        }
    }
    // With all day ticked, onAllDay has already armed m_slots; rebuilding from the edits, which
    // then stand at 00:00, would wipe it.
    if (!m_allDay->isChecked()) {
        m_slots.fill('\0');
        for (int n = 0; n < 4; ++n) {
            // Both times round down to their quarter hour: 08:10 to 10:20 gives s = 32 and e = 41,
            // which covers 08:00 to 10:15.
            const int s = m_starts[n]->time().msecsSinceStartOfDay() / kQuarterMs;
            int e = m_ends[n]->time().msecsSinceStartOfDay() / kQuarterMs;
            if (e == 95) {
                e = 96;  // an end in the day's last quarter hour runs to midnight
            }
            // The end slot is excluded: 22:00 to 23:59 gives 88 and 96, arming slots 88 to 95.
            // Overlapping periods just arm a slot twice.
            for (int q = s; q < e; ++q) {
                m_slots[q] = kArmed;
            }
        }
    }
    // As with the slots, onAllWeek has already filled m_days when its box is ticked. Index 0 is
    // Monday, following the order of the boxes.
    if (!m_allWeek->isChecked()) {
        for (int i = 0; i < 7; ++i) {
            m_days[i] = m_dayBoxes[i]->isChecked() ? kArmed : '\0';
        }
    }
    // Sent before close(), which starts the deletion of this window. With no day ticked the signal
    // still goes out, carrying seven zero bytes.
    emit signalSelectWeekTime(m_days, m_slots);
    close();
    return true;
}

void SelectTimeWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    if (!m_shadow.isNull()) {
        // Corners 5x3 at the top and 5x7 at the bottom, edges stretched between them.
        const int pw = m_shadow.width();
        const int ph = m_shadow.height();
        painter.drawPixmap(QRect(0, 0, 5, 3), m_shadow, QRect(0, 0, 5, 3));
        painter.drawPixmap(QRect(w - 5, 0, 5, 3), m_shadow, QRect(pw - 5, 0, 5, 3));
        painter.drawPixmap(QRect(0, h - 7, 5, 7), m_shadow, QRect(0, ph - 7, 5, 7));
        painter.drawPixmap(QRect(w - 5, h - 7, 5, 7), m_shadow, QRect(pw - 5, ph - 7, 5, 7));
        painter.drawPixmap(QRect(5, 0, w - 10, 3), m_shadow, QRect(5, 0, pw - 10, 3));
        painter.drawPixmap(QRect(5, h - 7, w - 10, 7), m_shadow, QRect(5, ph - 7, pw - 10, 7));
        // The side edges span the height less 3 at the top and 7 at the bottom, 310 in this 320
        // high window.
        painter.drawPixmap(QRect(0, 3, 5, h - 10), m_shadow, QRect(0, 3, 5, ph - 10));
        painter.drawPixmap(QRect(w - 5, 3, 5, h - 10), m_shadow, QRect(pw - 5, 3, 5, ph - 10));
    }
    const QColor content = Theme::instance()->contentColor();
    painter.setPen(content);
    painter.setBrush(content);
    // Fills the area inside the shadow border, whose middle is not taken from the picture.
    painter.drawRect(5, 3, w - 10, h - 10);
    painter.setPen(Theme::instance()->labelBgColor());
    // Two adjoining lines form a bar along the top, drawn after the fill so that it is not painted
    // over.
    painter.drawLine(5, 3, w - 5, 3);
    painter.drawLine(5, 4, w - 5, 4);
}
