/*
 * Paints the time-line rows and turns mouse gestures on them into row, time, cut and mark signals.
 * Segments and marks are kept per 1-based row number, while the selected row is kept as a 0-based
 * index with -1 for none. Positions of the play line and the cut band are held as pixels beside
 * the times they stand for, so that a resize can place them again. Painting and hit tests go
 * through the same segmentStartX and segmentEndX, so a click finds a record where a bar is seen.
 * Cutting starts and ends through onSlotEnableCutTimeLine, with the mouse handlers moving the band
 * in between.
 */
#include "PlaybackResources.h"
#include "ChannelWindowWidget.h"

#include "PlaybackNotice.h"
#include "Theme.h"
#include "TimeScale.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

using namespace timescale;

namespace {
const QColor kRecordColor(QStringLiteral("#5fbb0d"));
const QColor kMarkColor(QStringLiteral("#BC1717"));
const QColor kCursorColor(QStringLiteral("#0782ec"));
const QColor kPlayColor(QStringLiteral("#ff5555"));
// The rows are 31 pixels high: 36 * 31 = 1,116, plus 8 spare pixels below the last row, where
// rowAt answers 0.
constexpr int kBarHeight = kRowCount * kRowPitch + 8; // 1,124 pixels
} // namespace

ChannelWindowWidget::ChannelWindowWidget(QWidget* parent) : QWidget(parent)
{
    playback::ensureResources();
    setContentsMargins(0, 0, 0, 0);
    setFixedHeight(kBarHeight);
    setCursor(Qt::ArrowCursor);
    const QPixmap open(QStringLiteral(":/common/cut-open"));
    const QPixmap down(QStringLiteral(":/common/cut-down"));
    // A hot spot of -1, -1 puts the active point in the middle of the pixmap. If the image cannot
    // be loaded, a plain cross stands in for it.
    m_cutOpenCursor = open.isNull() ? QCursor(Qt::CrossCursor) : QCursor(open, -1, -1);
    m_cutDownCursor = down.isNull() ? QCursor(Qt::CrossCursor) : QCursor(down, -1, -1);
    m_markMenu = new QMenu(this);
    m_markMenu->addAction(tr("Add mark"), this, &ChannelWindowWidget::onSlotMenuNewFlag);
    m_markMenu->addSeparator();
    m_markMenu->addAction(tr("Delete mark"), this, &ChannelWindowWidget::onSlotMenuDeleteFlag);
    m_markMenu->setStyleSheet(QStringLiteral(
        "QMenu{background-color:white;border-style:hidden;}QMenu::item:selected{background:rgba(100, 100, 100, "
        "150);}QMenu::icon:checked{border-style:hidden;background:#d5e0ea;}"));
    m_timeLabel = new QLabel(this);
    // Eight average characters are the length of the hh:mm:ss text shown while cutting.
    m_timeLabel->setFixedSize(fontMetrics().averageCharWidth() * 8, fontMetrics().height());
    m_timeLabel->setStyleSheet(QStringLiteral("QLabel{ color:#ffffff;background:transparent; }"));
    m_timeLabel->hide();
    m_day = QDate::currentDate();
    // The signal is wired to this object's own slot, so whoever emits it gets the answer. The
    // connection must stay direct: ok is a reference that the emitter reads as soon as the emit
    // returns.
    connect(this, &ChannelWindowWidget::signalEnableCutTimeLine, this, &ChannelWindowWidget::onSlotEnableCutTimeLine,
            Qt::DirectConnection);
}

void ChannelWindowWidget::setDivisions(int divisions)
{
    // The mouse handlers divide the width by this number, so zero and negative values fall back to
    // 24.
    m_divisions = divisions > 0 ? divisions : 24;
    update();
}

// Segments stay in order of arrival until sortRecords is called. The lookups in this class scan
// the whole list and do not depend on the order.
void ChannelWindowWidget::appendRecord(int row, const RecordSegment& segment)
{
    m_records[row].append(segment);
    update();
}

void ChannelWindowWidget::sortRecords(int row)
{
    // Without this test operator[] would insert an empty list for the row, and
    // m_records.isEmpty(), which painting and the release handler ask, would no longer be true.
    if (!m_records.contains(row))
        return;
    auto& list = m_records[row];
    std::stable_sort(list.begin(), list.end(),
                     [](const RecordSegment& a, const RecordSegment& b) { return a.endSecond < b.endSecond; });
}

// Takes a 1-based row and stores a 0-based index; row 0 therefore gives -1, which clears the
// selection.
void ChannelWindowWidget::setSelectedRow(int row)
{
    m_selectedRow = row - 1;
    update();
}

void ChannelWindowWidget::showPlayLine(bool on)
{
    m_playRow = on ? m_selectedRow + 1 : -1;
    update();
}

void ChannelWindowWidget::setSyncMode(bool on)
{
    m_bSyncMode = on;
    update();
}

// The time is stored whichever row it comes from, and the painted line follows it. m_playPoint,
// from which a new cut band starts, moves only for the selected row, or for any row in sync mode.
void ChannelWindowWidget::setPlayTime(int row, const QDateTime& t)
{
    m_playRow = m_selectedRow + 1;
    m_playTime = t;
    if (!m_bSyncMode) {
        if (row == m_selectedRow + 1)
            m_playPoint = QPointF(timeToX(t), (row - 1) * kRowPitch);
    } else {
        m_playPoint = QPointF(timeToX(t), 0);
    }
    update();
}

int ChannelWindowWidget::playLineX() const { return static_cast<int>(timeToX(m_playTime)); }

// Only the time of day counts; the date is ignored. An invalid time maps to the left edge.
double ChannelWindowWidget::timeToX(const QDateTime& t) const
{
    return t.isValid() ? timescale::timeToX(t.time(), width()) : 0.0;
}

// An x that the scale cannot turn into a time gives an invalid result. Callers have to test for
// it; the cut code reads it as 23:59:59 at the band's end.
QDateTime ChannelWindowWidget::timeAt(const QPointF& p) const
{
    const QTime t = timescale::timeAt(p.x(), width());
    return t.isValid() ? QDateTime(QDate::currentDate(), t) : QDateTime();
}

// With a pitch of 31, y = 30 is row 1, y = 31 is row 2, and y = 1116 would be row 37 and so gives
// 0.
int ChannelWindowWidget::rowAt(double y)
{
    if (y < 0)
        return 0;
    const int row = static_cast<int>(y / kRowPitch) + 1;
    return row <= kRowCount ? row : 0;
}

double ChannelWindowWidget::segmentStartX(const RecordSegment& s) const { return secondsToX(s.startSecond, width()); }

double ChannelWindowWidget::segmentEndX(const RecordSegment& s) const
{
    // A segment cut at the day's end reaches the right edge; a short one stays visible.
    double xe = s.endSecond >= kSecondsPerDay - 1 ? width() : secondsToX(s.endSecond, width());
    const double xs = segmentStartX(s);
    // A segment that starts and ends in the same second has no width and would not be painted, so
    // it gets half a pixel. Hit tests see the same widened bar.
    if (xe - xs < 1.0)
        xe += 0.5;
    return xe;
}

bool ChannelWindowWidget::rowHasRecordInX(int row, double x0, double x1) const
{
    if (row < 1 || row > kRowCount || x1 <= x0)
        return false;
    for (const RecordSegment& s : m_records.value(row)) {
        // Touching edges do not count: a bar drawn from 100 to 120 meets the range 119 to 122 but
        // not 120 to 125.
        if (segmentStartX(s) < x1 && segmentEndX(s) > x0)
            return true;
    }
    return false;
}

// Works in pixels of the current width, so the answer is as coarse as the drawing. Without a valid
// end the question becomes whether anything lies at or after the start. A row below 1 then means
// the selected row, whereas the pixel test takes it as row 1.
bool ChannelWindowWidget::hasRecord(int row, const QDateTime& start, const QDateTime& end) const
{
    if (!start.isValid())
        return false;
    if (!end.isValid())
        return hasRecordFrom(row, start);
    const int r = qMax(row, 1);
    const double xs = timeToX(start);
    const double xe = timeToX(end);
    // Equal times would make an almost empty range, so a single moment is tested over three pixels
    // around it.
    if (start == end)
        return rowHasRecordInX(r, xs - 1, xs + 2);
    // From a pixel before the start up to the end's own pixel, not beyond it.
    return rowHasRecordInX(r, xs - 1, xe);
}

// Here the date matters. A moment before the shown day has the whole day ahead of it, so one
// segment in the row is enough; a moment after the shown day has nothing.
bool ChannelWindowWidget::hasRecordFrom(int row, const QDateTime& t) const
{
    const int r = row < 1 ? m_selectedRow + 1 : row;
    const QList<RecordSegment> list = m_records.value(r);
    if (list.isEmpty() || !t.isValid())
        return false;
    if (t.date() < m_day)
        return true;
    if (t.date() > m_day)
        return false;
    const int s = t.time().hour() * 3600 + t.time().minute() * 60 + t.time().second();
    if (s >= kSecondsPerDay - 1)
        return false;
    // A recording still running at s counts too. With one segment from 3600 to 7200, 02:00:00
    // (7200) is answered with true and 02:00:01 with false.
    for (const RecordSegment& seg : list) {
        if (seg.startSecond >= s || seg.endSecond >= s)
            return true;
    }
    return false;
}

// Finds the segment that ends last by scanning, so the list need not be sorted. An empty row, or a
// point outside the rows, is not past anything and gives false.
bool ChannelWindowWidget::isPastLastRecord(const QPointF& p) const
{
    const int row = rowAt(p.y());
    QList<RecordSegment> list = m_records.value(row);
    if (list.isEmpty())
        return false;
    int lastEnd = 0;
    int lastStart = 0;
    for (const RecordSegment& s : list) {
        if (s.endSecond >= lastEnd) {
            lastEnd = s.endSecond;
            lastStart = s.startSecond;
        }
    }
    return secondsAt(p.x(), width()) > lastStart && secondsAt(p.x(), width()) > lastEnd;
}

// A row below 1 clears the records and marks of all rows. Otherwise the row's records go but its
// marks stay, until onSlotWindMarkInfo replaces them.
void ChannelWindowWidget::resetSearchLogInfo(int row)
{
    if (row < 1) {
        m_records.clear();
        m_marks.clear();
    } else {
        m_records.remove(row);
    }
    // Negative x values park the cut lines off the left edge, with the start still left of the
    // end.
    m_cutStart = QPointF(-5, 0);
    m_cutEnd = QPointF(-1, 0);
    m_playPoint = QPointF(0, 0);
    update();
}

void ChannelWindowWidget::setMarkMode(bool on)
{
    m_bMarkMode = on;
    // A negative x means that no mark point is chosen; the menu slots and drawMarks test for it.
    m_markPoint = QPointF(-10, 0);
    m_activeHandle = 1;
    update();
}

void ChannelWindowWidget::setCutMode(bool on)
{
    setCursor(on ? m_cutOpenCursor : QCursor(Qt::ArrowCursor));
    m_bCutMode = on;
    m_timeLabel->setVisible(on);
    m_cutStart = QPointF(-5, 0);
    m_cutEnd = QPointF(-1, 0);
    update();
}

// The part of this tall widget that its parent shows, in this widget's own coordinates. Scrolled
// down by 310 pixels, the widget lies at y = -310 in the parent, so the result starts at y = 310.
QRect ChannelWindowWidget::visibleRect() const
{
    QWidget* viewport = parentWidget();
    if (!viewport)
        return rect();
    return QRect(mapFrom(viewport, QPoint(0, 0)), viewport->size());
}

void ChannelWindowWidget::placeTimeLabel(const QPointF& at)
{
    const QRect visible = visibleRect();
    int x = qMax(static_cast<int>(at.x()), 0);
    // Near the right edge the label flips to the left of the point. A label 60 wide at x = 780
    // would reach 840; if the visible part ends at 799, it is placed at 720.
    if (x + m_timeLabel->width() > visible.right())
        x = static_cast<int>(at.x()) - m_timeLabel->width();
    m_timeLabel->move(x, qMax(static_cast<int>(at.y()), 0));
}

// Switching on opens a band; switching off closes it and delivers the cut. ok turns false when
// there is no band to close or no recording under it, and then signalCutTimeLine is not sent.
void ChannelWindowWidget::onSlotEnableCutTimeLine(bool enable, bool& ok)
{
    ok = true;
    setCursor(enable ? m_cutOpenCursor : QCursor(Qt::ArrowCursor));
    m_bCutMode = enable;
    if (enable) {
        m_bCutBandShown = true;
        // The band opens at the play position and is 25 pixels wide, so a play point at x = 200
        // gives 200 to 225. Copy m_playPoint before it is reset below. The end becomes the active
        // handle, ready to be dragged.
        m_cutStart = m_playPoint;
        m_cutEnd = QPointF(static_cast<int>(m_cutStart.x() + 25.0), static_cast<int>(m_cutStart.y()));
        m_cutStartTime = timeAt(m_cutStart).time();
        m_cutEndTime = timeAt(m_cutEnd).time();
        m_playPoint = QPointF(0, 0);
        m_activeHandle = 2;
        update();
        return;
    }
    m_timeLabel->hide();
    // A right click in cut mode hides the band, so switching off afterwards ends here as a quiet
    // cancel, without a notice.
    if (!m_bCutBandShown) {
        ok = false;
        return;
    }
    m_bCutBandShown = false;
    if (!rowHasRecordInX(rowIndexOf(m_selectedRow) + 1, m_cutStart.x(), m_cutEnd.x())) {
        playbacknotice::show(tr("No records here!"));
        ok = false;
    } else {
        QDateTime start = timeAt(m_cutStart);
        QDateTime stop = timeAt(m_cutEnd);
        // A band ending on the right edge ends at the day's last second.
        if (!stop.isValid())
            stop = QDateTime(QDate::currentDate(), QTime(23, 59, 59));
        if (!start.isValid())
            start = QDateTime(QDate::currentDate(), QTime(0, 0));
        emit signalCutTimeLine(start, stop);
    }
    update();
}

// In cut mode the point is the last accepted release, otherwise the last double click. tm keeps
// the caller's value when the point lies past the row's last recording or has no valid time.
void ChannelWindowWidget::onSlotGetTimeSelected(QDateTime& tm)
{
    const QPointF p = m_bCutMode ? m_releasePoint : m_clickPoint;
    if (!isPastLastRecord(p)) {
        const QDateTime t = timeAt(p);
        if (t.isValid())
            tm = t;
    }
}

void ChannelWindowWidget::onSlotGetTheFirstRecordTime(QDateTime& tm, int row)
{
    if (row < 1 || row > kRowCount)
        return;
    int first = -1;
    // The smallest start is searched for because sortRecords orders by end, so the first entry
    // need not start first.
    for (const RecordSegment& s : m_records.value(row)) {
        if (first < 0 || s.startSecond < first)
            first = s.startSecond;
    }
    if (first < 0)
        first = 0;
    // Splits seconds of the day into a clock time: 45296 gives 12, 34 and 56. A row without
    // segments gives 00:00:00.
    tm = QDateTime(QDate::currentDate(), QTime(first / 3600, (first % 3600) / 60, first % 60));
}

void ChannelWindowWidget::onSlotMenuNewFlag()
{
    if (m_markPoint.x() < 0 || m_markPoint.y() < 0 || !m_bMarkMode)
        return;
    const int row = rowAt(m_markPoint.y());
    // Three pixels of tolerance on either side let a click just beside a narrow bar still count.
    if (!rowHasRecordInX(row, m_markPoint.x() - 3.0, m_markPoint.x() + 3.0)) {
        playbacknotice::show(tr("No records here!"));
        return;
    }
    // Nothing is added to m_marks here; the mark shows up once onSlotWindMarkInfo delivers the
    // row's list.
    emit signalSelectedMarkTime(row, timeAt(m_markPoint), true);
}

void ChannelWindowWidget::onSlotMenuDeleteFlag()
{
    if (m_markPoint.x() < 0 || m_markPoint.y() < 0 || !m_bMarkMode)
        return;
    emit signalSelectedMarkTime(rowAt(m_markPoint.y()), timeAt(m_markPoint), false);
}

void ChannelWindowWidget::onSlotWindMarkInfo(int row, QList<QDateTime> info)
{
    if (row < 1 || row > kRowCount)
        return;
    // The chosen point is dropped, so the blue mark cursor does not cover the marks just
    // delivered. The list replaces the row's earlier marks and is not merged with them.
    m_markPoint = QPointF(-10, 0);
    m_marks[row] = info;
    update();
}

void ChannelWindowWidget::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    m_bLeftPressed = true;
    const int row = rowAt(event->pos().y());
    const double divisionWidth = double(width()) / m_divisions;
    // With 24 divisions on 960 pixels a column is 40 wide, so x = 100 is column 2. An x equal to
    // the width gives 24, which is why the check below admits m_divisions itself.
    m_selectedColumn = static_cast<int>(event->pos().x() / divisionWidth);
    // Within 4 pixels of the end line, and not as close to the start line, the press takes hold of
    // the end. Where both lines are that near, the active handle stays as it was.
    if (std::abs(event->pos().x() - m_cutStart.x()) > 4 && std::abs(event->pos().x() - m_cutEnd.x()) <= 4)
        m_activeHandle = 2;
    if (row >= 1 && m_selectedColumn >= 0 && m_selectedColumn <= m_divisions) {
        m_selectedRow = row - 1;
        emit rowSelected(row);
        emit columnSelected(m_selectedColumn);
        if (m_bCutMode)
            setCursor(m_cutDownCursor);
    }
    update();
}

void ChannelWindowWidget::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    const QPointF p = event->localPos();
    const QRect visible = visibleRect();
    // Drags count only inside the part of the widget that is on view, not over rows scrolled out
    // of sight.
    if (p.x() < 0 || p.x() > width() || p.y() < visible.top() || p.y() > visible.bottom() || !m_bLeftPressed)
        return;
    // Positions at or left of the start are ignored, so dragging the end cannot turn the band
    // inside out.
    if (m_bCutMode && p.x() > m_cutStart.x()) {
        const QTime t = timeAt(p).isValid() ? timeAt(p).time() : QTime(23, 59, 59);
        if (m_activeHandle == 1) {
            m_cutStart = p;
            m_cutStartTime = t;
        } else if (m_activeHandle == 2) {
            m_cutEnd = p;
            m_cutEndTime = t;
        }
        m_timeLabel->setText(t.toString(QStringLiteral("hh:mm:ss")));
        placeTimeLabel(p);
        m_timeLabel->show();
    }
    update();
}

void ChannelWindowWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    const QPointF p = event->localPos();
    const int row = rowAt(p.y());
    const int column = static_cast<int>(p.x() / (double(width()) / m_divisions));
    if (event->button() == Qt::RightButton) {
        if (m_bCutMode) {
            m_bCutBandShown = false;
            m_timeLabel->hide();
        } else if (m_bMarkMode) {
            // The mark point moves only if the selected row has a recording under the pointer. The
            // menu opens in either case and its actions use the point held at that time.
            if (rowHasRecordInX(rowIndexOf(m_selectedRow) + 1, p.x() - 1, p.x() + 4))
                m_markPoint = p;
            m_markMenu->popup(event->globalPos());
        }
        update();
        return;
    }
    if (event->button() != Qt::LeftButton || row < 1 || column < 0 || column > m_divisions) {
        update();
        return;
    }
    m_selectedColumn = column;
    m_bLeftPressed = false;
    const QDateTime t = timeAt(p);
    if (m_bCutMode && m_activeHandle == 2 && p.x() > m_cutStart.x()) {
        m_cutEnd = p;
        m_cutEndTime = t.isValid() ? t.time() : QTime(23, 59, 59);
        m_timeLabel->setText(m_cutEndTime.toString(QStringLiteral("hh:mm:ss")));
        placeTimeLabel(m_cutEnd);
        if (!m_records.isEmpty()) {
            m_releasePoint = p;
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            // Releases within half a second of the previous one are swallowed, so a double click
            // does not report two times. m_releaseTimer is renewed even by a swallowed release: of
            // releases at 0, 400 and 800 ms only the first passes.
            if (m_releaseTimer < 0 || now - m_releaseTimer > 500) {
                if (rowHasRecordInX(rowIndexOf(m_selectedRow) + 1, p.x() - 1, p.x() + 2) && t.isValid()) {
                    // Brings the band back if a right click had hidden it.
                    m_bCutBandShown = true;
                    emit timeSelected(t);
                }
            }
            m_releaseTimer = now;
        }
    }
    if (m_bCutMode)
        setCursor(m_cutOpenCursor);
    update();
}

void ChannelWindowWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    // Picking a time in one row ends sync mode, so the play line shrinks from full height to the
    // selected row.
    m_bSyncMode = false;
    const QPointF p = event->localPos();
    const int row = rowAt(p.y());
    m_selectedColumn = static_cast<int>(p.x() / (double(width()) / m_divisions));
    if (event->button() == Qt::LeftButton && row >= 1 && m_selectedColumn >= 0 && m_selectedColumn <= m_divisions) {
        m_bLeftPressed = false;
        const QDateTime t = timeAt(p);
        // The row test below needs a selected row; with none, the first row is taken.
        if (m_selectedRow < 0)
            m_selectedRow = 0;
        if (t.isValid() && rowHasRecordInX(m_selectedRow + 1, p.x() - 1, p.x() + 2))
            emit timeSelected(t);
    }
    // m_clickPoint is what onSlotGetTimeSelected reads outside cut mode. The cut lines are set
    // from the click as well, 50 pixels apart: x = 300 gives 300 and 350.
    m_clickPoint = p;
    m_playPoint = p;
    m_cutStart = p;
    m_cutEnd = QPointF(static_cast<int>(p.x() + 50.0), static_cast<int>(p.y()));
    update();
}

void ChannelWindowWidget::leaveEvent(QEvent* event)
{
    // The pointer's shape belongs to this widget (setCursor); nothing application-wide is
    // left behind when it goes.
    QWidget::leaveEvent(event);
}

void ChannelWindowWidget::resizeEvent(QResizeEvent* event)
{
    // The pixels belong to the old width, so x is worked out again from the stored times. The date
    // is only there to build a QDateTime, since timeToX ignores it.
    const QDate today = QDate::currentDate();
    if (m_cutStartTime.isValid())
        m_cutStart.setX(timeToX(QDateTime(today, m_cutStartTime)));
    if (m_cutEndTime.isValid())
        m_cutEnd.setX(timeToX(QDateTime(today, m_cutEndTime)));
    if (m_playTime.isValid())
        m_playPoint.setX(timeToX(m_playTime));
    placeTimeLabel(m_cutEnd);
    QWidget::resizeEvent(event);
}

bool ChannelWindowWidget::drawRecords(QPainter& painter, const QRect& area) const
{
    // Only the segments that reach into the repainted stretch are filled.
    bool anySegment = false;
    for (auto it = m_records.cbegin(); it != m_records.cend(); ++it) {
        // Centres a bar 12 pixels high in its row: for row 1 the top is 15.5 - 6 = 9.5.
        const double top = (it.key() - 1) * kRowPitch + kRowPitch * 0.5 - 6.0;
        for (const RecordSegment& s : it.value()) {
            // Set before the clipping test, so that repainting a strip without bars still reports
            // segments and paintEvent still draws the marks there.
            anySegment = true;
            const double xs = segmentStartX(s);
            const double xe = segmentEndX(s);
            // QRect::right() is the last pixel inside, one less than the true edge, hence the + 1.
            if (xe < area.left() || xs > area.right() + 1)
                continue;
            painter.fillRect(QRectF(xs, top, xe - xs, 12.0), kRecordColor);
        }
    }
    return anySegment;
}

void ChannelWindowWidget::drawMarks(QPainter& painter) const
{
    for (auto it = m_marks.cbegin(); it != m_marks.cend(); ++it) {
        for (const QDateTime& t : it.value()) {
            // Three pixels wide with the mark's time in the middle, and two short of the pitch so
            // that the row's dividing line stays visible.
            painter.fillRect(QRect(static_cast<int>(timeToX(t) - 1.0), (it.key() - 1) * kRowPitch, 3, kRowPitch - 2),
                             kMarkColor);
        }
    }
    if (m_markPoint.x() >= 0) {
        const int row = rowAt(m_markPoint.y());
        if (row > 0)
            painter.fillRect(QRect(static_cast<int>(m_markPoint.x() - 1.0), (row - 1) * kRowPitch, 3, kRowPitch - 2),
                             kCursorColor);
    }
}

// Later steps cover earlier ones: background, dividing lines, bars, marks, then the play line or
// the cut band, and the selection frame on top.
void ChannelWindowWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    Theme* theme = Theme::instance();
    QPainter painter(this);
    const QRect area = event->rect();
    painter.fillRect(area, theme->contentColor());
    painter.setPen(theme->labelBgColor());
    for (int i = 1; i <= kRowCount; ++i)
        painter.drawLine(area.left(), i * kRowPitch - 1, area.right(), i * kRowPitch - 1);

    // Marks are drawn only over rows that hold recordings at all.
    if (drawRecords(painter, area))
        drawMarks(painter);
    // The band and the play line exclude each other; the play line returns once the band is closed
    // or hidden.
    const bool bandShown = m_bCutMode && m_bCutBandShown;
    if (!bandShown && !m_records.isEmpty() && m_playTime.isValid()) {
        painter.setPen(kPlayColor);
        const int x = playLineX();
        if (!m_bSyncMode) {
            const int sel = m_selectedRow;
            // Outside sync mode the line appears in the selected row, and only where that row has
            // a recording at the play time.
            if (m_playRow >= 1 && sel >= 0 && rowHasRecordInX(sel + 1, x - 1, x + 2))
                painter.drawLine(x, sel * kRowPitch, x, (sel + 1) * kRowPitch - 2);
        } else {
            // All windows play together: the line stands for all of them, whichever row is selected.
            painter.drawLine(x, 0, x, height());
        }
    }
    if (bandShown) {
        // The start line is green and the end line red; the active one is drawn two pixels wide
        // while the left button is down.
        QPen start(QColor(QStringLiteral("#00ff00")));
        QPen end(QColor(QStringLiteral("#ff0000")));
        (m_activeHandle == 1 ? start : end).setWidth(m_bLeftPressed ? 2 : 1);
        painter.setPen(start);
        painter.drawLine(static_cast<int>(m_cutStart.x()), height(), static_cast<int>(m_cutStart.x()), 0);
        painter.setPen(end);
        painter.drawLine(static_cast<int>(m_cutEnd.x()), height(), static_cast<int>(m_cutEnd.x()), 0);
    }
    if (m_selectedRow != -1) {
        painter.setPen(kCursorColor);
        painter.setBrush(Qt::NoBrush);
        // The left side falls at x = -1, outside the widget, and the right side on its last pixel.
        // An outline of height 29 covers 30 pixels, which ends it just above the row's dividing
        // line.
        painter.drawRect(-1, m_selectedRow * kRowPitch, width(), 29);
    }
}
