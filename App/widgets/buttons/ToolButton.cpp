#include "ToolButton.h"

#include "resources/CoreResources.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QLinearGradient>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include <cstdlib>

ToolButton::ToolButton(const QString& picturePath, const QVariant& userData, QWidget* parent)
    : QToolButton(parent)
    , m_userData(userData)
{
    orvane::ensureCoreResources();
    setAcceptDrops(true);
    setMouseTracking(true);

    QPalette pal = palette();
    pal.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    setPalette(pal);
    QFont f = font();
    f.setWeight(QFont::Bold);
    setFont(f);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setLayoutDirection(Qt::LeftToRight);

    m_picture.load(picturePath);
    setIcon(QIcon(m_picture));
    setIconSize(m_picture.size());
    setFixedSize(m_picture.width() + 25, m_picture.height() + 25);
    setAutoRaise(true);
    setStyleSheet(QStringLiteral("QToolButton{ background:transparent; }"));

    m_closeButton = new QPushButton(this);
    m_closeButton->setFixedSize(18, 18);
    m_closeButton->setStyleSheet(QStringLiteral(
        "QPushButton{background-position:center;border-style:hidden}"
        "QPushButton:Hover{background-position:center;border-style:hidden;border-image:url(:/singleScreen/close)}"
        "QPushButton:Pressed{background-position:center;border-style:hidden;border-image:url(:/singleScreen/close)}"));
    m_closeButton->hide();
    connect(m_closeButton, &QPushButton::clicked, this, &ToolButton::close_buttonClicked, Qt::QueuedConnection);
}

ToolButton::~ToolButton() = default;

void ToolButton::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void ToolButton::showCloseButton()
{
    m_closeButton->show();
}

void ToolButton::enableDragOut()
{
    m_dragOutEnabled = true;
}

bool ToolButton::isDragOutRelease(const QPoint& press, const QPoint& release, const QSize& buttonSize)
{
    // Compared doubled so that odd sizes need no rounding.
    const int dx = std::abs(release.x() - press.x());
    const int dy = std::abs(release.y() - press.y());
    return dx * 2 > buttonSize.width() || dy * 2 > buttonSize.height();
}

void ToolButton::close_buttonClicked()
{
    emit closeButtonClicked();
}

void ToolButton::resizeEvent(QResizeEvent* event)
{
    QToolButton::resizeEvent(event);
    m_closeButton->move(width() - 20, 0);
}

void ToolButton::mousePressEvent(QMouseEvent* event)
{
    // The click is reported at the press; the tool button's own press handling (which would
    // report another click at the release) is left out.
    if (event->button() == Qt::LeftButton) {
        m_leftHeld = true;
        m_pressPos = event->pos();
        m_selected = true;
        update();
        emit clicked(false);
        if (m_dragOutEnabled) {
            // A press that may start dragging this button must not also start moving the
            // window under it.
            event->accept();
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void ToolButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragOutEnabled || !m_leftHeld || m_dragging || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept(); // the button is dragged, not the window under it
    if ((event->pos() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;

    // The drag loop runs inside exec() and takes the release with it, so the decision is
    // made from where the cursor is when the loop ends.
    m_dragging = true;
    QPointer<ToolButton> self(this);
    auto* drag = new QDrag(this);
    drag->setMimeData(new QMimeData);
    drag->setPixmap(grab());
    drag->setHotSpot(m_pressPos);
    drag->exec(Qt::CopyAction | Qt::MoveAction);
    if (!self)
        return;
    m_dragging = false;
    if (!m_leftHeld)
        return; // the release already arrived and was decided there
    m_leftHeld = false;
    if (isDragOutRelease(m_pressPos, mapFromGlobal(QCursor::pos()), size()))
        emit dragOut();
}

void ToolButton::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_leftHeld)
        return;
    m_leftHeld = false;
    if (m_dragOutEnabled && isDragOutRelease(m_pressPos, event->pos(), size()))
        emit dragOut();
}

void ToolButton::paintEvent(QPaintEvent* event)
{
    if (m_selected && m_selectedLookEnabled) {
        QPainter painter(this);
        QLinearGradient gradient(0, height(), 0, 0);
        gradient.setColorAt(0.0, QColor(26, 36, 48, 0));
        gradient.setColorAt(0.5, QColor(26, 36, 48, 150));
        gradient.setColorAt(1.0, QColor(26, 36, 48, 255));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawRect(rect());
    }
    QToolButton::paintEvent(event);
}
