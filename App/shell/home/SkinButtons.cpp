#include "SkinButtons.h"

#include "picturebuttons/PushButton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
QFont tileFont(int pixelSize, int weight)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}
} // namespace

SkinButtonWidget::SkinButtonWidget(QWidget* parent) : QWidget(parent)
{
    picButton = new PushButton;
    m_titleLabel = new QLabel;
    m_titleLabel->setFont(tileFont(12, QFont::Normal));
    m_titleLabel->setStyleSheet(QStringLiteral("color:white;transparent"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_frame = new QWidget;
    m_frame->setFixedSize(240, 135);
    auto* frameBox = new QVBoxLayout(m_frame);
    frameBox->setAlignment(Qt::AlignCenter);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(picButton);
    row->addStretch();
    frameBox->addLayout(row);
    frameBox->addWidget(m_titleLabel);
    mainLayout = new QHBoxLayout(this);
    mainLayout->addWidget(m_frame);
    connect(picButton, &PushButton::clicked, this, &SkinButtonWidget::clicked);
}

SkinButtonWidget::~SkinButtonWidget() = default; // children of the frame and the tile

void SkinButtonWidget::setPicName(const QString& name)
{
    m_picName = name;
    picButton->setPicName(name);
}

void SkinButtonWidget::setTitle(const QString& title)
{
    m_title = title;
    m_titleLabel->setText(title);
}

void SkinButtonWidget::setCompactSize(int pixelSize)
{
    m_frame->setFixedSize(192, 108);
    m_titleLabel->setFont(tileFont(pixelSize, QFont::Normal));
}

void SkinButtonWidget::changeEvent(QEvent* event)
{
    // A tile whose page this build lacks is disabled; it says so by its grey title.
    if (event->type() == QEvent::EnabledChange)
        m_titleLabel->setStyleSheet(isEnabled() ? QStringLiteral("color:white;transparent") : QStringLiteral("color:#6b7789;"));
    QWidget::changeEvent(event);
}

void SkinButtonWidget::enterEvent(QEvent* event)
{
    m_frame->setStyleSheet(QStringLiteral("background-color:#354053"));
    QWidget::enterEvent(event);
}

void SkinButtonWidget::leaveEvent(QEvent* event)
{
    m_frame->setStyleSheet(QStringLiteral("background-color:transparent"));
    QWidget::leaveEvent(event);
}

void SkinButtonWidget::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        pressX = event->pos().x();
        pressY = event->pos().y();
        m_pressed = true;
    }
}

void SkinButtonWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    if (event->pos().x() == pressX && event->pos().y() == pressY)
        emit clicked();
}

SkinToolButton::SkinToolButton(QWidget* parent) : QWidget(parent)
{
    picButton = new PushButton(this);
    m_textLabel = new QLabel(this);
    m_textLabel->setFont(tileFont(12, QFont::Normal));
    m_textLabel->setStyleSheet(QStringLiteral("color:#ffffff"));
    toolLayout = new QHBoxLayout(this);
    toolLayout->addWidget(picButton, 0, Qt::AlignHCenter);
    toolLayout->addWidget(m_textLabel, 0, Qt::AlignHCenter);
    toolLayout->setSpacing(20);
    toolLayout->setContentsMargins(0, 0, 0, 0);
    connect(picButton, &PushButton::clicked, this, &SkinToolButton::clicked, Qt::QueuedConnection);
}

void SkinToolButton::setPicName(const QString& name)
{
    m_picName = name;
    picButton->setPicName(name);
}

void SkinToolButton::setText(const QString& text)
{
    m_text = text;
    m_textLabel->setText(text);
}

void SkinToolButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        m_textLabel->setStyleSheet(isEnabled() ? QStringLiteral("color:#ffffff") : QStringLiteral("color:#6b7789"));
    QWidget::changeEvent(event);
}

void SkinToolButton::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicked();
}
