#include "DraggableDialog.h"
#include "frames/WindowDrag.h"

#include "smallinput/Label.h"

#include <QLabel>

DraggableDialog::DraggableDialog(QWidget* parent) : QWidget(parent)
{
    WindowDrag::install(this);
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
