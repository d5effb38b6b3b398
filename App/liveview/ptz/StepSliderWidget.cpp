#include "StepSliderWidget.h"

#include "PtzResources.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionSlider>
#include <QVBoxLayout>

MySliderStyle* MySliderStyle::shared()
{
    // Owned by the application, so every slider of every page may use it until exit.
    static QPointer<MySliderStyle> instance;
    if (!instance) {
        instance = new MySliderStyle();
        instance->setParent(qApp);
    }
    return instance;
}

void MySliderStyle::polish(QWidget* widget)
{
    widget->setAttribute(Qt::WA_Hover, true);
    QCommonStyle::polish(widget);
}

void MySliderStyle::unpolish(QWidget* widget)
{
    widget->setAttribute(Qt::WA_Hover, false);
    QCommonStyle::unpolish(widget);
}

int MySliderStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const
{
    if (hint == QStyle::SH_Slider_AbsoluteSetButtons)
        return Qt::LeftButton;
    return QCommonStyle::styleHint(hint, option, widget, returnData);
}

void MySliderStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                       const QWidget* widget) const
{
    if (control == CC_Slider) {
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            if (slider->minimum == slider->maximum)
                return;
            QPixmap groove, handle, pressed;
            if (const auto* mine = qobject_cast<const MySlider*>(widget)) {
                if (mine->groovePicture())
                    groove = *mine->groovePicture();
                if (mine->handlePicture())
                    handle = *mine->handlePicture();
                if (mine->pressedHandlePicture())
                    pressed = *mine->pressedHandlePicture();
            } else {
                groove = QPixmap(QStringLiteral(":/ptz/step_axis"));
                handle = pressed = QPixmap(QStringLiteral(":/ptz/step_cursor"));
            }
            if ((slider->subControls & SC_SliderGroove) && !groove.isNull())
                painter->drawPixmap(subControlRect(CC_Slider, slider, SC_SliderGroove, widget), groove);
            if (slider->subControls & SC_SliderHandle) {
                const QPixmap& pic = (slider->state & State_Sunken) ? pressed : handle;
                if (!pic.isNull()) {
                    const QRect r = subControlRect(CC_Slider, slider, SC_SliderHandle, widget);
                    int x = r.x() - pic.width() / 2;
                    if (slider->sliderPosition == slider->maximum)
                        x -= 1;
                    painter->drawPixmap(x, r.y(), pic);
                }
            }
        }
    }
    QCommonStyle::drawComplexControl(control, option, painter, widget);
}

MySlider::MySlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent)
{
    setRange(0, 8);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setStyle(MySliderStyle::shared());
}

MySlider::~MySlider()
{
    delete m_groove;
    delete m_handle;
    delete m_pressedHandle;
}

void MySlider::setPictures(const QPixmap& groove, const QPixmap& pressedHandle, const QPixmap& handle)
{
    if (!m_groove && !groove.isNull())
        m_groove = new QPixmap(groove);
    if (!m_pressedHandle && !pressedHandle.isNull())
        m_pressedHandle = new QPixmap(pressedHandle);
    if (!m_handle && !handle.isNull())
        m_handle = new QPixmap(handle);
}

void MySlider::mouseMoveEvent(QMouseEvent* event)
{
    QSlider::mouseMoveEvent(event);
    event->accept();
}

StepSliderWidget::StepSliderWidget(QWidget* parent) : QWidget(parent)
{
    liveview::ensurePtzResources();
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    const QPixmap axis(QStringLiteral(":/ptz/step_axis_two"));
    const QPixmap cursor(QStringLiteral(":/ptz/step_cursor"));
    m_slider = new MySlider(Qt::Horizontal, this);
    m_slider->setFixedHeight(cursor.height());
    m_slider->setPictures(QPixmap(), cursor, cursor);
    m_scale = new QLabel(this);
    m_scale->setPixmap(axis);
    m_scale->setFixedHeight(axis.height());
    m_layout->addWidget(m_slider);
    m_layout->addWidget(m_scale);
    setFixedWidth(axis.width());
    setFixedHeight(axis.height() + cursor.height());
    connect(m_slider, &QSlider::valueChanged, this, &StepSliderWidget::valueChanged);
}

void StepSliderWidget::setValue(int value) { m_slider->setValue(value); }
int StepSliderWidget::value() const { return m_slider->value(); }
