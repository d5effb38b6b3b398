#include "timeinput/ScrollerWidget.h"

#include "hostservices/DarkScrollBar.h"
#include "hostservices/InputResources.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QScroller>
#include <QScrollerProperties>
#include <QStandardItemModel>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace {

// The scroller measures drag speed on one monotonic clock, in milliseconds.
qint64 inputTime()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

bool scrollerMoves(const QScroller* scroller)
{
    return scroller->state() == QScroller::Dragging || scroller->state() == QScroller::Scrolling;
}

} // namespace

ScrollerWidget::ScrollerWidget(QWidget* parent)
    : QWidget(parent)
{
    ensureInputWidgetResources();

    m_view = new QListView(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);

    m_view->setStyleSheet(QStringLiteral(
        "QAbstractItemView::item{ min-height:30px;background-color:rgb(32,44,58);color:#ffffff; }"
        "QAbstractItemView::item::hover{background-color:rgb(73,128,255);color:#ffffff;}"));
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setFrameShape(QFrame::NoFrame);
    // The scroller moves the content in pixels through the scroll bar; counted in rows (the
    // default), a drag of one row's height would move thirty rows.
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The viewport's mouse events drive its QScroller directly. QScroller::grabGesture would
    // register a flick recogniser per column, and Qt 5 never frees one whose widget goes away
    // before it recognised anything (every popup closed without a drag).
    m_view->viewport()->installEventFilter(this);
    m_view->verticalScrollBar()->setStyleSheet(darkVerticalScrollBarSheet());

    connect(m_view, SIGNAL(pressed(QModelIndex)), this, SLOT(onSlotPress(QModelIndex)));
}

ScrollerWidget::~ScrollerWidget()
{
    m_view->viewport()->removeEventFilter(this);
}

void ScrollerWidget::setItems(QStringList items)
{
    // The previous model stays a child of the widget until the widget goes.
    auto* model = new QStandardItemModel(this);
    for (const QString& text : items) {
        auto* item = new QStandardItem(text);
        item->setData(text, Qt::UserRole + 1);
        model->appendRow(item);
    }
    m_view->setModel(model);
}

void ScrollerWidget::enterEvent(QEvent* event)
{
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QWidget::enterEvent(event);
}

void ScrollerWidget::leaveEvent(QEvent* event)
{
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget::leaveEvent(event);
}

void ScrollerWidget::onSlotPress(QModelIndex index)
{
    emit signalPress(index.data(Qt::DisplayRole).toString());
}

bool ScrollerWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_view->viewport() || m_sending)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return filterViewportMouse(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonDblClick:
        // The second press of a double press is held like any other; the view would turn the
        // double click into a press of its own and report the row twice.
        return m_heldPress || (QScroller::hasScroller(watched) && scrollerMoves(QScroller::scroller(watched)));
    default:
        return QWidget::eventFilter(watched, event);
    }
}

bool ScrollerWidget::filterViewportMouse(QMouseEvent* event)
{
    QWidget* viewport = m_view->viewport();
    if (event->type() == QEvent::MouseButtonPress) {
        if (event->button() != Qt::LeftButton || event->buttons() != Qt::LeftButton) {
            // Another button: any scroll stops where it is and the view has the press.
            if (QScroller::hasScroller(viewport))
                QScroller::scroller(viewport)->stop();
            m_pressDelay.stop();
            m_heldPress.reset();
            return false;
        }
        QScroller* scroller = QScroller::scroller(viewport);
        scroller->handleInput(QScroller::InputPress, event->localPos(), inputTime());
        m_pressReachedView = false;
        m_heldPress.reset();
        const int delayMs = qRound(
            1000 * scroller->scrollerProperties().scrollMetric(QScrollerProperties::MousePressEventDelay).toReal());
        if (scroller->state() != QScroller::Pressed || delayMs <= 0) {
            // Nothing to scroll (every row is in view), or no wait wanted: the view has it now.
            m_pressReachedView = true;
            return false;
        }
        // Held until the button comes up, the delay passes or a drag begins (then dropped).
        m_heldPress = std::make_unique<QMouseEvent>(event->type(), event->localPos(), event->windowPos(),
                                                    event->screenPos(), event->button(), event->buttons(),
                                                    event->modifiers(), event->source());
        m_heldPress->setTimestamp(event->timestamp());
        m_pressDelay.start(delayMs, this);
        return true;
    }

    if (!QScroller::hasScroller(viewport))
        return false;
    QScroller* scroller = QScroller::scroller(viewport);
    const bool wasMoving = scrollerMoves(scroller);

    if (event->type() == QEvent::MouseMove) {
        if (event->buttons() != Qt::LeftButton || scroller->state() == QScroller::Inactive)
            return false;
        scroller->handleInput(QScroller::InputMove, event->localPos(), inputTime());
        if (!wasMoving && scrollerMoves(scroller)) {
            // The press became a drag, which presses no row: a held press is dropped, one the
            // view already has is ended far outside the rows.
            m_pressDelay.stop();
            if (m_heldPress) {
                m_heldPress.reset();
            } else if (m_pressReachedView) {
                const QPointF away(-QWIDGETSIZE_MAX, -QWIDGETSIZE_MAX);
                QMouseEvent release(QEvent::MouseButtonRelease, away, away, away, Qt::LeftButton,
                                    Qt::NoButton, event->modifiers(), event->source());
                sendToViewport(&release);
            }
            m_pressReachedView = false;
        }
        return m_heldPress || scrollerMoves(scroller);
    }

    // The button comes up.
    if (event->button() != Qt::LeftButton)
        return false;
    if (scroller->state() != QScroller::Inactive)
        scroller->handleInput(QScroller::InputRelease, event->localPos(), inputTime());
    m_pressDelay.stop();
    m_pressReachedView = false;
    if (m_heldPress && !scrollerMoves(scroller)) {
        // A click: the view has its press first, then this release.
        deliverHeldPress();
        m_pressReachedView = false;
        return false;
    }
    m_heldPress.reset();
    return wasMoving || scrollerMoves(scroller);
}

void ScrollerWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_pressDelay.timerId()) {
        // The button stays down without a drag: the row is pressed after all.
        deliverHeldPress();
        return;
    }
    QWidget::timerEvent(event);
}

void ScrollerWidget::deliverHeldPress()
{
    m_pressDelay.stop();
    std::unique_ptr<QMouseEvent> press = std::move(m_heldPress);
    if (!press)
        return;
    m_pressReachedView = true;
    sendToViewport(press.get());
}

void ScrollerWidget::sendToViewport(QMouseEvent* event)
{
    m_sending = true;
    QCoreApplication::sendEvent(m_view->viewport(), event);
    m_sending = false;
}
