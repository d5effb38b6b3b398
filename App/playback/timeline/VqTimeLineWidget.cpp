/*
 * Joins the tool bar, the ruler and the record rows into one time line. Tool bar clicks and wheel
 * notches reach VqTimeLineWidget as signals; it changes its single zoom state and hands the
 * resulting width and division count to the rows first and the ruler second. Scrolling is linked
 * both ways between ruler and rows. The shown day lives as text in the tool bar's label, and it is
 * read back from there to date the times picked in the rows. Cutting and downloading pass a check
 * of the user's rights first.
 */
#include "PlaybackResources.h"
#include "VqTimeLineWidget.h"

#include "CCommon.h"
#include "ChannelWindowWidget.h"
#include "PlaybackNotice.h"
#include "Theme.h"
#include "TimeAxisWidget.h"
#include "WindowLogInfoWidget.h"
#include "picturebuttons/PushButton.h"
#include "picturebuttons/ZPressButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// The bit that must be set in the user's rights before a cut or a download is let through.
constexpr int kDownloadRight = 0x2000;
const char* kPictureButtonStyle =
    "QPushButton{ background-color:transparent; color:#ffffff;border:1px solid rgb(150,170,203); width:57px; "
    "height:22px; }QPushButton:hover{ background-color:rgba(150,170,203,0.5); color:#ffffff; "
    "}QPushButton:pressed{ background-color:rgba(150,170,203,0.5); color:#ffffff; }";
} // namespace

OperatorToolwidget::OperatorToolwidget(QWidget* parent) : QWidget(parent)
{
    playback::ensureResources();
    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(1);
    m_layout->setContentsMargins(1, 1, 1, 1);
    m_prevDayButton = new ZPressButton(tr("prev day"), this);
    m_nextDayButton = new ZPressButton(tr("next day"), this);
    m_prevDayButton->setFixedSize(74, 22);
    m_nextDayButton->setFixedSize(74, 22);
    // This text is the stored day, not just its display: getDay and currentDay parse it back, so
    // the format has to be the same in all three places.
    m_dayLabel = new QLabel(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), this);
    // Builds the picture buttons alike; the tool tip is their only description, as they start
    // without text.
    const auto picture = [this](const QString& name, const QString& tip) {
        auto* b = new PushButton(this);
        b->setPicName(name);
        b->setToolTip(tip);
        b->setStyleSheet(QString::fromLatin1(kPictureButtonStyle));
        return b;
    };
    m_zoomInButton = picture(QStringLiteral(":/iconButton/axis-expand"), tr("ZoomIn"));
    m_zoomOutButton = picture(QStringLiteral(":/iconButton/axis-collapse"), tr("ZoomOut"));
    m_leftButton = picture(QStringLiteral(":/iconButton/axis-left"), tr("ShiftLeft"));
    m_rightButton = picture(QStringLiteral(":/iconButton/axis-right"), tr("ShiftRight"));
    m_markButton = picture(QStringLiteral(":/iconButton/topmost"), tr("Mark"));
    m_cutButton = picture(QStringLiteral(":/iconButton/jianqie"), tr("Cut"));
    m_downButton = picture(QStringLiteral(":/iconButton/cunchu"), tr("Down"));
    m_layout->addWidget(m_prevDayButton);
    m_layout->addSpacing(4);
    m_layout->addWidget(m_nextDayButton);
    m_layout->addStretch();
    m_layout->addWidget(m_dayLabel);
    m_layout->addStretch();
    for (PushButton* b : {m_cutButton, m_downButton, m_leftButton, m_rightButton, m_zoomInButton, m_zoomOutButton,
                          m_markButton})
        m_layout->addWidget(b);
    Theme* theme = Theme::instance();
    m_prevDayButton->setButtonColors(theme->selectedColor(), theme->selectedColor(), Qt::white);
    m_nextDayButton->setButtonColors(theme->selectedColor(), theme->selectedColor(), Qt::white);
    m_dayLabel->setStyleSheet(QStringLiteral("QLabel{ background-color:transparent;color:#ffffff; }"));
    connect(m_prevDayButton, &QPushButton::clicked, this, &OperatorToolwidget::select_prevday);
    connect(m_nextDayButton, &QPushButton::clicked, this, &OperatorToolwidget::select_nextday);
    connect(m_zoomInButton, &QPushButton::clicked, this, &OperatorToolwidget::zoomin_axis);
    connect(m_zoomOutButton, &QPushButton::clicked, this, &OperatorToolwidget::zoomout_axis);
    connect(m_leftButton, &QPushButton::clicked, this, &OperatorToolwidget::left_axis);
    connect(m_rightButton, &QPushButton::clicked, this, &OperatorToolwidget::right_axis);
    connect(m_markButton, &QPushButton::clicked, this, &OperatorToolwidget::mark_axis);
    connect(m_cutButton, &QPushButton::clicked, this, &OperatorToolwidget::onSlotCutRecord);
    connect(m_downButton, &QPushButton::clicked, this, &OperatorToolwidget::onSlotDownRecord);
}

// Changes the picture only; the cut state and the button's text stay as they are.
void OperatorToolwidget::setCutButtonPressed(bool pressed)
{
    m_cutButton->setPicName(pressed ? QStringLiteral(":/iconButton/jianqie_pressed") : QStringLiteral(":/iconButton/jianqie"));
}

void OperatorToolwidget::setMarkButtonPressed(bool pressed)
{
    m_markButton->setPicName(pressed ? QStringLiteral(":/iconButton/topmost_pressed") : QStringLiteral(":/iconButton/topmost"));
}

// Leaves `day` untouched when the label is empty, and makes it invalid when the text does not
// parse, so callers start with a null date and test isValid.
void OperatorToolwidget::getDay(QDate& day) const
{
    if (!m_dayLabel->text().isEmpty())
        day = QDate::fromString(m_dayLabel->text(), QStringLiteral("yyyy-MM-dd"));
}

QDate OperatorToolwidget::currentDay() const { return QDate::fromString(m_dayLabel->text(), QStringLiteral("yyyy-MM-dd")); }
void OperatorToolwidget::setDayText(const QString& text) { m_dayLabel->setText(text); }
QString OperatorToolwidget::dayText() const { return m_dayLabel->text(); }

// The right is checked before the state flips, so a refused click changes neither the flag nor the
// text and emits nothing. An accepted one switches between on and off, and the text reads "CutOk"
// while cutting is on.
void OperatorToolwidget::onSlotCutRecord()
{
    if (!(CCommon::GetInstance()->GetUserRights() & kDownloadRight)) {
        playbacknotice::show(tr("you have not the download right!"));
        return;
    }
    m_bCutOn = !m_bCutOn;
    m_cutButton->setText(m_bCutOn ? tr("CutOk") : tr("Cut"));
    emit signalCutRecord(m_bCutOn);
}

// Needs the same right as cutting; the dialog itself is left to whoever receives the signal.
void OperatorToolwidget::onSlotDownRecord()
{
    if (!(CCommon::GetInstance()->GetUserRights() & kDownloadRight)) {
        playbacknotice::show(tr("you have not the download right!"));
        return;
    }
    emit signalShowDownloadDlg();
}

void OperatorToolwidget::mousePressEvent(QMouseEvent* event) { QWidget::mouseMoveEvent(event); }

VqTimeLineWidget::VqTimeLineWidget(QWidget* parent) : QWidget(parent)
{
    playback::ensureResources();
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(1, 1, 1, 1);
    m_toolWidget = new OperatorToolwidget(this);
    m_axisWidget = new PlayTimeAxisWidget(this);
    m_rowsWidget = new WindowLogInfoWidget(this);
    m_layout->addStretch();
    m_layout->addWidget(m_toolWidget);
    m_layout->addWidget(m_axisWidget);
    m_layout->addWidget(m_rowsWidget);
    m_layout->addStretch();
    setContentsMargins(0, 0, 0, 0);

    // Ruler and rows drive each other. The circle ends at the ruler, because a scroll bar set to
    // the value it already has emits no valueChanged.
    connect(m_axisWidget, &PlayTimeAxisWidget::hScrollValueChanged, m_rowsWidget, &WindowLogInfoWidget::onSlotSetHScrollValue);
    connect(m_rowsWidget, &WindowLogInfoWidget::hScrollValueChanged, m_axisWidget, &PlayTimeAxisWidget::onSlotSetHScrollValue);
    connect(m_rowsWidget, &WindowLogInfoWidget::rowSelected, this, &VqTimeLineWidget::rowSelected);
    connect(m_rowsWidget, &WindowLogInfoWidget::selectedTime, this, &VqTimeLineWidget::timeSelected);
    connect(m_rowsWidget, &WindowLogInfoWidget::signalCutTimeLine, this, &VqTimeLineWidget::signalCutTimeLine);
    // Has to be direct: `ok` is a reference that the receiver fills in, and the emitter reads it
    // as soon as the emit returns.
    connect(this, &VqTimeLineWidget::signalEnableCutTimeLine, m_rowsWidget, &WindowLogInfoWidget::signalEnableCutTimeLine,
            Qt::DirectConnection);
    connect(m_rowsWidget, &WindowLogInfoWidget::selectedMarkTime, this, &VqTimeLineWidget::signalMarkTimeMake);
    connect(this, &VqTimeLineWidget::signalRefreshMarkInfo, m_rowsWidget, &WindowLogInfoWidget::signalRefreshMarkInfo);
    connect(m_toolWidget, &OperatorToolwidget::select_prevday, this, &VqTimeLineWidget::signalSelectPrevDay);
    connect(m_toolWidget, &OperatorToolwidget::select_nextday, this, &VqTimeLineWidget::signalSelectNextDay);
    connect(m_toolWidget, &OperatorToolwidget::zoomin_axis, this, &VqTimeLineWidget::zoom_in);
    connect(m_toolWidget, &OperatorToolwidget::zoomout_axis, this, &VqTimeLineWidget::zoom_out);
    connect(m_toolWidget, &OperatorToolwidget::left_axis, this, &VqTimeLineWidget::left_shift);
    connect(m_toolWidget, &OperatorToolwidget::right_axis, this, &VqTimeLineWidget::right_shift);
    connect(m_toolWidget, &OperatorToolwidget::mark_axis, this, &VqTimeLineWidget::mark_flag);
    connect(m_toolWidget, &OperatorToolwidget::signalCutRecord, this, &VqTimeLineWidget::signalCutRecord);
    connect(m_toolWidget, &OperatorToolwidget::signalShowDownloadDlg, this, &VqTimeLineWidget::signalShowDownloadDlg);
    // Direct as well, so the rows have handled the reset before the code after the emit goes on.
    connect(this, &VqTimeLineWidget::resetSearchLogInfo, m_rowsWidget, &WindowLogInfoWidget::resetSearchLogInfo,
            Qt::DirectConnection);
    connect(m_axisWidget, &PlayTimeAxisWidget::wheelAxis, this, &VqTimeLineWidget::onSlotWheelAxis);
    // Starts the rows on the same day that the tool bar's label was given.
    m_rowsWidget->setDay(QDate::currentDate());
}

// Takes all the steps first and lays out once. From level 79, three steps in reach level 80 and
// the other two are refused, yet the scale is still applied because one step counted. With 0
// steps, or at the end of the range, nothing is redrawn.
void VqTimeLineWidget::zoomBy(int steps, double anchorX)
{
    bool changed = false;
    const int direction = steps > 0 ? 1 : -1;
    // step stands before the ||, so it runs on every pass; the other way round, the first success
    // would skip the remaining steps.
    for (int i = 0; i < qAbs(steps); ++i)
        changed = m_zoom.step(direction, m_axisWidget->viewWidth()) || changed;
    if (changed)
        applyScale(anchorX);
}

void VqTimeLineWidget::applyScale(double anchorX)
{
    // The bars take the scale first, so the ruler's scroll value, which the bars follow,
    // lands in the bars' new range.
    m_rowsWidget->setScale(m_zoom.width(), m_zoom.divisions());
    m_axisWidget->applyScale(m_zoom.width(), m_zoom.divisions(), anchorX);
    // Needed when the ruler's scroll value came out unchanged: no signal is sent then, and the
    // rows would not hear of it.
    m_rowsWidget->onSlotSetHScrollValue(m_axisWidget->hScrollValue());
}

// A button click has no pointer position over the ruler, so the middle of the view stays in place.
void VqTimeLineWidget::zoom_in() { zoomBy(1, m_axisWidget->viewWidth() / 2.0); }
void VqTimeLineWidget::zoom_out() { zoomBy(-1, m_axisWidget->viewWidth() / 2.0); }
void VqTimeLineWidget::left_shift() { m_axisWidget->shiftAxis(true); }
void VqTimeLineWidget::right_shift() { m_axisWidget->shiftAxis(false); }

// Flips the mode, then passes it to the button's picture and to the rows, so both show the same
// state.
void VqTimeLineWidget::mark_flag()
{
    m_bMarkMode = !m_bMarkMode;
    m_toolWidget->setMarkButtonPressed(m_bMarkMode);
    m_rowsWidget->setMarkMode(m_bMarkMode);
}

// The value arrives as a double but holds whole notches, so the cast loses nothing. Its sign gives
// the direction, and the time under the last pointer position stays in place.
void VqTimeLineWidget::onSlotWheelAxis(double notches)
{
    zoomBy(static_cast<int>(notches), m_axisWidget->lastMouseX());
}

void VqTimeLineWidget::scrollBarToValue(const QDateTime& pos) { m_axisWidget->onSlotPosToTimeline(pos); }

void VqTimeLineWidget::refreshTimeLineRecord(int row, QList<RecordAttribute*>& records)
{
    // The day is set before the records are handed over, so the rows already hold it when they
    // arrive; today stands in when the label does not parse.
    m_rowsWidget->setDay(currentDay().isValid() ? currentDay() : QDate::currentDate());
    m_rowsWidget->refreshTimeLineRecord(row, records);
}

// Leaves the rows' day alone, unlike refreshTimeLineRecord, so that call or setDayText has to come
// before it.
void VqTimeLineWidget::appendTimeLineRecord(int row, const QList<RecordAttribute*>& records)
{
    m_rowsWidget->appendTimeLineRecords(row, records);
}

// The rows supply the time of day and the tool bar the date.
void VqTimeLineWidget::onSlotGetTimeSelected(QDateTime& tm)
{
    m_rowsWidget->onSlotGetTimeSelected(tm);
    QDate day;
    m_toolWidget->getDay(day);
    // The day shown, also when nothing was picked (the time of day is then midnight).
    if (day.isValid())
        tm.setDate(day);
}

// Unlike onSlotGetTimeSelected, an invalid time is left without a date, so the caller can still
// tell that the row had nothing to offer.
void VqTimeLineWidget::onSlotGetFirstTimeSelected(QDateTime& tm, int row)
{
    m_rowsWidget->onSlotGetFirstTimeSelected(tm, row);
    QDate day;
    m_toolWidget->getDay(day);
    if (day.isValid() && tm.isValid())
        tm.setDate(day);
}

void VqTimeLineWidget::setMarkMode(bool on)
{
    m_bMarkMode = on;
    m_rowsWidget->setMarkMode(on);
}

void VqTimeLineWidget::setCutButtonPressed(bool pressed) { m_toolWidget->setCutButtonPressed(pressed); }
void VqTimeLineWidget::setCutMode(bool on) { m_rowsWidget->setCutMode(on); }
void VqTimeLineWidget::showPlayLine(bool show) { m_rowsWidget->showPlayLine(show); }
bool VqTimeLineWidget::hasRecord(int row, const QDateTime& start, const QDateTime& end) const
{
    return m_rowsWidget->hasRecord(row, start, end);
}
QDate VqTimeLineWidget::currentDay() const { return m_toolWidget->currentDay(); }

// Returns to level 0, where the ruler is as wide as the view. That leaves a scroll range of 0 to
// 0, so the anchor has no effect and the view starts at midnight.
void VqTimeLineWidget::resetZoom()
{
    m_zoom.reset(m_axisWidget->viewWidth());
    m_rowsWidget->setScale(m_zoom.width(), m_zoom.divisions());
    m_axisWidget->applyScale(m_zoom.width(), m_zoom.divisions(), 0);
}

void VqTimeLineWidget::resetCutState() { m_toolWidget->resetCutState(); }
void VqTimeLineWidget::selectRow(int row) { m_rowsWidget->selectRow(row); }
void VqTimeLineWidget::setSyncMode(bool on) { m_rowsWidget->setSyncMode(on); }

// The label takes the text whatever it is, but the rows change day only when it parses; otherwise
// they keep the day they had.
void VqTimeLineWidget::setDayText(const QString& text)
{
    m_toolWidget->setDayText(text);
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (day.isValid())
        m_rowsWidget->setDay(day);
}

void VqTimeLineWidget::setPlayTime(int row, const QDateTime& time) { m_rowsWidget->setPlayTime(row, time); }

void VqTimeLineWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    Theme* theme = Theme::instance();
    painter.fillRect(rect(), theme->contentColor());
    painter.setPen(theme->labelBgColor());
    // One pixel less in width and height, because drawRect with a thin pen reaches one pixel past
    // the rectangle and the right and bottom edges would be clipped.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// The zoom level is lost on every resize. The queued call has this widget as its context, so Qt
// drops it if the widget is destroyed before it runs.
void VqTimeLineWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new size starts the scale again from level 0, ruler and bars together, once the
    // scroll areas have taken their new widths.
    QMetaObject::invokeMethod(this, [this] { resetZoom(); }, Qt::QueuedConnection);
}
