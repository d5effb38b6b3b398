#pragma once

#include <QSlider>

// A slider that jumps to where it is clicked instead of stepping a page.
class SliderClick : public QSlider
{
    Q_OBJECT
public:
    explicit SliderClick(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
