#include "DraggableDialog.h"

#include "smallinput/Label.h"

#include <QLabel>
#include <QMouseEvent>

DraggableDialog::DraggableDialog(QWidget* parent) : QWidget(parent)
{
    m_font.setFamily(QStringLiteral("Arial"));
    m_font.setPixelSize(14);
}

void DraggableDialog::buildFrame(const QString& title, int width, int height)
{
    setObjectName(QStringLiteral("accessregisterwidget"));
    setStyleSheet(QStringLiteral("QWidget#accessregisterwidget{background-color:white;}"));
    setAutoFillBackground(true);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFixedSize(width, height);
    auto* background = new QLabel(this);
    background->setGeometry(0, 0, width, height);
    background->setPixmap(QPixmap(QStringLiteral(":/resourceManage/addpage"))
                              .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    auto* titleLabel = new Label(title, this);
    titleLabel->setObjectName(QStringLiteral("m_title_label"));
    titleLabel->setFont(m_font);
    titleLabel->setFixedSize(qMax(100, titleLabel->fontMetrics().horizontalAdvance(title) + 12), 22);
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titleLabel->move(20, 20);
    titleLabel->setStyleSheet(QStringLiteral(
        "QLabel#m_title_label{color:#373738;background-color:#c0e7ff;border-style:solid;border-left-width:2px;"
        "border-left-color:#0682ec;}"));
}

void DraggableDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_windowAtPress = pos();
        m_cursorAtPress = event->globalPos();
        m_dragging = true;
    }
    QWidget::mousePressEvent(event);
}

void DraggableDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        move(m_windowAtPress + event->globalPos() - m_cursorAtPress);
    QWidget::mouseMoveEvent(event);
}

void DraggableDialog::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
