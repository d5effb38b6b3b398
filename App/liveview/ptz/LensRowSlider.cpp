#include "LensRowSlider.h"

#include "PTZStatusButton.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>

namespace {
QString buttonSheet(const QString& base)
{
    return QStringLiteral("QPushButton{border-style:hidden;background-image:url(:/ptz/%1);}"
                          "QPushButton:hover{border-style:hidden;background-image:url(:/ptz/%1_hover);}"
                          "QPushButton:pressed{border-style:hidden;background-image:url(:/ptz/%1_pressed);}")
        .arg(base);
}
} // namespace

Slider::Slider(QWidget* parent) : QWidget(parent)
{
    m_plus = new PTZStatusButton(this);
    m_plus->setFixedSize(24, 24);
    m_plus->setStyleSheet(buttonSheet(QStringLiteral("ptz_plus")));
    m_minus = new PTZStatusButton(this);
    m_minus->setFixedSize(24, 24);
    m_minus->setStyleSheet(buttonSheet(QStringLiteral("ptz_substract")));
    m_icon = new QSlider(Qt::Horizontal, this);
    m_icon->setEnabled(false);
    m_icon->setRange(1, 11);
    m_icon->setValue(6);
    m_icon->setTickInterval(1);
    m_icon->setFixedHeight(26);
    setIconPictures(QString(), QString());

    m_row = new QHBoxLayout();
    m_row->setSpacing(2);
    m_row->addWidget(m_minus);
    m_row->addWidget(m_icon);
    m_row->addWidget(m_plus);
    m_main = new QVBoxLayout(this);
    m_main->setContentsMargins(0, 0, 0, 0);
    m_main->addLayout(m_row);

    // Queued: the request leaves after the button's own mouse handling has finished.
    connect(m_plus, qOverload<int>(&PTZStatusButton::clicked), this, qOverload<int>(&Slider::plusValueSlot),
            Qt::QueuedConnection);
    connect(m_minus, qOverload<int>(&PTZStatusButton::clicked), this, qOverload<int>(&Slider::subValueSlot),
            Qt::QueuedConnection);
}

void Slider::setIconTip(const QString& tip) { m_icon->setToolTip(tip); }

void Slider::setIconPictures(QString normal, QString hover)
{
    if (normal.isEmpty())
        normal = QStringLiteral(":/ptz/ptz_aperture");
    if (hover.isEmpty())
        hover = QStringLiteral(":/ptz/ptz_aperture");
    m_icon->setStyleSheet(
        QStringLiteral("QSlider{ border:none;height:26px; }QSlider::groove:horizontal{ border:none;height:26px; }"
                       "QSlider::sub-page:horizontal{ border:none; }QSlider::add-page:horizontal{ border:none; }"
                       "QSlider::handle:horizontal{ background:url(%1);width:26px;height:26px; }"
                       "QSlider::handle:horizontal:hover{ background:url(%2); }"
                       "QSlider::handle:horizontal:disabled{ border:none; }")
            .arg(normal, hover));
}

void Slider::plusValueSlot(int on)
{
    qDebug() << "-------plus " << on;
    emit plus(on);
}

void Slider::subValueSlot(int on) { emit sub(on); }

void Slider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QPen pen(Qt::white);
    pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    const int y = height() / 2;
    p.drawLine(m_minus->width(), y, width() - m_plus->width(), y);
}
