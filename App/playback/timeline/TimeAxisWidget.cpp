/*
 * Draws one day as an hour ruler inside a scroll area whose scroll bars are hidden.
 * PlayTimeAxisWidget filters the viewport's mouse events to drag the ruler and to remember where
 * the pointer is, and passes wheel notches and scroll changes out as signals. The owner answers a
 * wheel turn with applyScale, which widens or narrows the ruler and scrolls it so that the time
 * under the pointer stays put. The hidden horizontal bar holds the scroll position, and shifts,
 * drags and outside calls go through it.
 */
#include "TimeAxisWidget.h"

#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

TimeAxisWidget::TimeAxisWidget(QWidget* parent) : QWidget(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setMouseTracking(true);
}

void TimeAxisWidget::setDivisions(int divisions)
{
    m_divisions = divisions;
    update();
}

// Only the time of day counts, so the same hour of another day lands at the same x; an invalid
// time gives 0, the left edge.
double TimeAxisWidget::timeToX(const QDateTime& t) const
{
    return t.isValid() ? timescale::timeToX(t.time(), width()) : 0.0;
}

void TimeAxisWidget::mouseMoveEvent(QMouseEvent* event)
{
    // The base class ignores the event, so it travels on to the viewport, where the event filter
    // reads it for the zoom anchor and the drag; accepting it here would cut both off.
    QWidget::mouseMoveEvent(event);
    m_mouseTime = timescale::timeAt(event->localPos().x(), width());
}

void TimeAxisWidget::wheelEvent(QWheelEvent* event)
{
    // A turn smaller than a notch gives 0 and emits nothing, yet the event is still accepted, so
    // the scroll area does not scroll by itself.
    const int notches = m_wheel.add(event->angleDelta().y());
    event->accept();
    if (notches != 0)
        emit wheelAxis(notches);
}

void TimeAxisWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    Theme* theme = Theme::instance();
    QPainter painter(this);
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    painter.fillRect(rect(), theme->contentColor());
    const int bottom = height();
    // Measured with the painter's own font, so that half the text width centres a label on its
    // tick.
    const QFontMetrics metrics(font);
    for (const timescale::RulerMark& m : timescale::rulerMarks(m_divisions, width())) {
        painter.setPen(theme->labelBgColor());
        painter.drawLine(m.x, bottom - (m.tall ? 5 : 2), m.x, bottom);
        if (!m.label.isEmpty()) {
            painter.setPen(Qt::white);
            painter.drawText(m.x - metrics.horizontalAdvance(m.label) / 2, bottom - 10, m.label);
        }
    }
}

LeftTopNameWidget::LeftTopNameWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(tr("channel"), this);
    label->setStyleSheet(QStringLiteral("QLabel{ background-color:transparent;padding-left:2px; color:#ffffff; "
                                        "font-size:12px; }"));
    layout->addWidget(label);
}

PlayTimeAxisWidget::PlayTimeAxisWidget(QWidget* parent) : QWidget(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setMouseTracking(true);
    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(1, 1, 1, 1);
    m_nameWidget = new LeftTopNameWidget(this);
    m_nameWidget->setFixedSize(93, 28);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setContentsMargins(0, 0, 0, 0);
    m_scrollArea->setFixedHeight(28);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setMouseTracking(true);
    m_scrollArea->installEventFilter(this);
    // A scroll area does not resize its widget by default, so the ruler keeps the width that
    // applyScale gives it.
    m_timeAxisWidget = new TimeAxisWidget(m_scrollArea);
    m_timeAxisWidget->setFixedHeight(28);
    m_scrollArea->setWidget(m_timeAxisWidget);
    m_layout->addWidget(m_nameWidget);
    m_layout->addWidget(m_scrollArea);
    connect(m_scrollArea->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &PlayTimeAxisWidget::hScrollValueChanged);
    connect(m_timeAxisWidget, &TimeAxisWidget::wheelAxis, this, &PlayTimeAxisWidget::wheelAxis);
    m_scrollArea->viewport()->installEventFilter(this);
}

int PlayTimeAxisWidget::viewWidth() const { return m_scrollArea->viewport()->width(); }
int PlayTimeAxisWidget::hScrollValue() const { return m_scrollArea->horizontalScrollBar()->value(); }

// Takes the fraction of the day under the anchor before the width changes, then scrolls to bring
// it back there. With a ruler 1000 wide, scrolled to 200 and anchored at 300, the fraction is 0.5;
// at a new width of 1050 the scroll value becomes 525 - 300 = 225.
void PlayTimeAxisWidget::applyScale(int width, int divisions, double anchorX)
{
    const double oldWidth = qMax(1, m_timeAxisWidget->width());
    const double anchorRuler = hScrollValue() + anchorX;
    const double fraction = anchorRuler / oldWidth;
    m_timeAxisWidget->setFixedWidth(width);
    m_timeAxisWidget->setDivisions(divisions);
    // The scroll range follows the new width at once, so the new value is not clamped
    // to the old one.
    m_scrollArea->horizontalScrollBar()->setRange(0, qMax(0, width - viewWidth()));
    onSlotSetHScrollValue(static_cast<int>(fraction * width - anchorX));
}

void PlayTimeAxisWidget::shiftAxis(bool left)
{
    QScrollBar* bar = m_scrollArea->horizontalScrollBar();
    bar->setValue(bar->value() + (left ? -bar->singleStep() : bar->singleStep()));
}

void PlayTimeAxisWidget::getAxisScale(int& divisions, int& width) const
{
    divisions = m_timeAxisWidget->divisions();
    width = m_timeAxisWidget->width();
}

void PlayTimeAxisWidget::onSlotSetHScrollValue(int value) { m_scrollArea->horizontalScrollBar()->setValue(value); }

// Brings the time to the left edge of the view, or as near to it as the scroll range allows.
void PlayTimeAxisWidget::onSlotPosToTimeline(const QDateTime& pos)
{
    onSlotSetHScrollValue(static_cast<int>(m_timeAxisWidget->timeToX(pos)));
}

bool PlayTimeAxisWidget::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_scrollArea || watched == m_scrollArea->viewport()) && event->type() == QEvent::MouseMove) {
        auto* e = static_cast<QMouseEvent*>(event);
        // Both sources end up in the scroll area's coordinates, which applyScale later takes as
        // its anchor.
        m_viewMouseX = watched == m_scrollArea ? e->localPos().x()
                                               : m_scrollArea->viewport()->mapTo(m_scrollArea, e->pos()).x();
    }
    if (watched == m_scrollArea->viewport()) {
        // Drag scrolling over the ruler: the ruler itself does not take presses.
        switch (event->type()) {
        case QEvent::MouseButtonPress: mousePressEvent(static_cast<QMouseEvent*>(event)); return true;
        case QEvent::MouseButtonRelease: mouseReleaseEvent(static_cast<QMouseEvent*>(event)); return true;
        // Without a drag the move falls through to the base class, so it is not swallowed; only
        // the pointer position has been noted.
        case QEvent::MouseMove:
            if (m_dragging) {
                mouseMoveEvent(static_cast<QMouseEvent*>(event));
                return true;
            }
            break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PlayTimeAxisWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    // Global positions, since the filter hands over events whose local position belongs to the
    // viewport, not to this widget.
    m_lastPos = event->globalPos();
    m_scrollArea->viewport()->setCursor(Qt::ClosedHandCursor);
}

void PlayTimeAxisWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    // Each move scrolls two pixels with the pointer's direction, whatever its length.
    const int dx = event->globalPos().x() - m_lastPos.x();
    QScrollBar* bar = m_scrollArea->horizontalScrollBar();
    int value = bar->value();
    // A pointer moving right lowers the scroll value, so the ruler follows the hand; a purely
    // vertical move changes nothing.
    if (dx >= 1)
        value -= 2;
    else if (dx < 0)
        value += 2;
    bar->setValue(qBound(bar->minimum(), value, bar->maximum()));
    m_lastPos = event->globalPos();
}

void PlayTimeAxisWidget::mouseReleaseEvent(QMouseEvent* event)
{
    Q_UNUSED(event);
    m_dragging = false;
    m_scrollArea->viewport()->setCursor(Qt::OpenHandCursor);
}

void PlayTimeAxisWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(), Theme::instance()->contentColor());
    painter.setPen(Theme::instance()->labelBgColor());
    // The layout's margin of one pixel keeps this bottom line clear of the child widgets.
    painter.drawLine(rect().bottomLeft(), rect().bottomRight());
}
