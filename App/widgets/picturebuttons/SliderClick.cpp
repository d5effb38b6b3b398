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
    double ratio = 0.0;
    if (orientation() == Qt::Horizontal) {
        const int usable = width() - margins.right() - margins.left();
        if (usable <= 0)
            return; // no track to map the click onto
        ratio = static_cast<double>(event->pos().x()) / usable;
    } else {
        // A vertical slider grows upwards: the click's height above the bottom counts.
        const int usable = height() - margins.top() - margins.bottom();
        if (usable <= 0)
            return;
        ratio = static_cast<double>(height() - 1 - event->pos().y()) / usable;
        if (invertedAppearance())
            ratio = static_cast<double>(event->pos().y()) / usable;
    }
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
