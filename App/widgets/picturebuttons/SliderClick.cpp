#include "picturebuttons/SliderClick.h"

#include <QMouseEvent>

#include <cmath>
#include <limits>

SliderClick::SliderClick(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{
}

void SliderClick::mousePressEvent(QMouseEvent* event)
{
    QSlider::mousePressEvent(event);

    const QMargins margins = contentsMargins();
    const int usable = width() - margins.right() - margins.left();
    if (usable <= 0)
        return; // no track to map the click onto

    const double ratio = static_cast<double>(event->pos().x()) / usable;
    double position = minimum() + (static_cast<double>(maximum()) - minimum()) * ratio + 0.5;
    // The click may lie outside the track; keep the conversion to int defined.
    position = std::trunc(position);
    if (position > std::numeric_limits<int>::max())
        position = std::numeric_limits<int>::max();
    if (position < std::numeric_limits<int>::min())
        position = std::numeric_limits<int>::min();
    const int value = static_cast<int>(position);

    setValue(value);
    emit sliderMoved(value);
}
