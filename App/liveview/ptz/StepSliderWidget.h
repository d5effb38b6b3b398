#pragma once

#include <QCommonStyle>
#include <QSlider>
#include <QWidget>

class QLabel;
class QVBoxLayout;

// The drawing of the speed scale's slider: pictures for groove and handle, a left click
// jumps straight to the clicked step. One instance serves every slider and lives as long
// as the application; no slider ever releases it.
class MySliderStyle : public QCommonStyle
{
    Q_OBJECT

public:
    static MySliderStyle* shared();

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using QCommonStyle::polish;
    using QCommonStyle::unpolish;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    MySliderStyle() = default;
};

class MySlider : public QSlider
{
    Q_OBJECT

public:
    explicit MySlider(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~MySlider() override;

    void setPictures(const QPixmap& groove, const QPixmap& pressedHandle, const QPixmap& handle);
    const QPixmap* groovePicture() const { return m_groove; }
    const QPixmap* handlePicture() const { return m_handle; }
    const QPixmap* pressedHandlePicture() const { return m_pressedHandle; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPixmap* m_groove = nullptr;
    QPixmap* m_handle = nullptr;
    QPixmap* m_pressedHandle = nullptr;
};

// The nine-step PTZ speed scale: the slider above its numbered axis.
class StepSliderWidget : public QWidget
{
    Q_OBJECT

public:
    explicit StepSliderWidget(QWidget* parent = nullptr);

    void setValue(int value);
    int value() const;
    MySlider* slider() const { return m_slider; }

signals:
    void valueChanged(int value);

private:
    QVBoxLayout* m_layout = nullptr;
    QLabel* m_scale = nullptr;
    MySlider* m_slider = nullptr;
};
