// The main window as a frameless window: its keys and window states seen on the pages it
// watches, its full-screen request, dragging and edge resizing, and its skin.
#include "MainWindow.h"

#include "Theme.h"
#include "frames/FrameEdges.h"
#include "TitleWidget.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    } else if (event->type() == QEvent::WindowStateChange) {
        emit winFullStatusNow(true);
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::fullScreenSlot(bool full)
{
    emit winFullStatusNow(false);
    if (full)
        showMaximized();
    else
        showNormal();
    emit signalWindowResized();
}

void MainWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !isMaximized()) {
        m_resizeEdges = frameedges::at(size(), event->pos());
        if (m_resizeEdges) {
            m_resizeStart = geometry();
            m_resizeFrom = event->globalPos();
            setCursor(frameedges::cursorFor(m_resizeEdges));
        } else if (m_title && event->pos().y() < m_title->height()) {
            m_dragging = true;
            m_dragOffset = event->globalPos() - frameGeometry().topLeft();
        }
    }
    QWidget::mousePressEvent(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!isMaximized()) {
        if (m_resizeEdges) {
            setGeometry(frameedges::resized(m_resizeStart, m_resizeEdges, event->globalPos() - m_resizeFrom,
                                            minimumSize()));
            event->accept();
            return;
        }
        if (m_dragging)
            move(event->globalPos() - m_dragOffset);
    }
    QWidget::mouseMoveEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
        if (m_resizeEdges) {
            m_resizeEdges = Qt::Edges();
            unsetCursor();
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void MainWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A skin other than the default covers the whole window; without one (or while its picture
    // is missing) the theme's colour does.
    const Theme* theme = Theme::instance();
    const QPixmap skin = theme->isDefaultSkin() ? QPixmap() : theme->skinPixmap(false);
    if (skin.isNull())
        painter.fillRect(rect(), theme->backColor());
    else
        painter.drawPixmap(rect(), skin);
}
