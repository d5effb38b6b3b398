#include "PlayControlSlider.h"

#include "picturebuttons/SliderClick.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

PlayControlSlider::PlayControlSlider(QWidget* parent) : QWidget(parent)
{
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);
    m_elapsed = new QLabel(QStringLiteral("00:00:00"), this);
    m_end = new QLabel(QStringLiteral("00:00:00"), this);
    for (QLabel* l : {m_elapsed, m_end}) {
        l->setFixedHeight(10);
        l->setStyleSheet(QStringLiteral("background:transparent;color:white;"));
    }
    row->addWidget(m_elapsed);
    row->addStretch();
    row->addWidget(m_end);
    m_slider = new SliderClick(Qt::Horizontal, this);
    m_slider->setStyleSheet(QStringLiteral(
        "QSlider{background:#1B1B1B;}"
        "QSlider::groove:horizontal{border:none;background:#3E9AFF;height:5px;border-radius:1px;padding-left:-1px;"
        "padding-right:-1px;}"
        "QSlider::handle:horizontal{background:qradialgradient(spread:pad,cx:0.5,cy:0.5,radius:0.5,fx:0.5,fy:0.5,"
        "stop:0 #FFFFFF,stop:1 #FFFFFF);width:11px;margin-left:2px;margin-right:2px;margin-top:-3px;"
        "margin-bottom:-3px;border-radius:5px;}"
        "QSlider::sub-page:horizontal{background:#3E9AFF;}"
        "QSlider::add-page:horizontal{background:#B1B1B1;}"));
    main->addLayout(row);
    main->addWidget(m_slider);
    setFixedHeight(24);
    connect(m_slider, &QSlider::sliderMoved, this, &PlayControlSlider::sliderMoved);
}

void PlayControlSlider::setRange(int min, int max) { m_slider->setRange(min, max); }
void PlayControlSlider::setValue(int value) { m_slider->setValue(value); }
int PlayControlSlider::value() const { return m_slider->value(); }
void PlayControlSlider::setCurrentTimeText(const QString& text) { m_elapsed->setText(text); }
void PlayControlSlider::setTotalTimeText(const QString& text) { m_end->setText(text); }
QString PlayControlSlider::currentTimeText() const { return m_elapsed->text(); }
QString PlayControlSlider::totalTimeText() const { return m_end->text(); }

void PlayControlSlider::onSlotSliderClick()
{
    emit sliderMoved(m_slider->value());
}

void PlayControlSlider::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    p.fillRect(rect(), QColor("#302E2F"));
}
