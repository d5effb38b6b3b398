#pragma once

#include <QWidget>

class QLabel;
class SliderClick;

// The progress bar of a grid control that plays recordings: a thin click-to-position slider
// between an elapsed-time label and an end-time label. It only shows and reports a position.
class PlayControlSlider : public QWidget
{
    Q_OBJECT

public:
    explicit PlayControlSlider(QWidget* parent = nullptr);

    void setRange(int min, int max);
    void setValue(int value);
    int value() const;
    void setCurrentTimeText(const QString& text);
    void setTotalTimeText(const QString& text);
    QString currentTimeText() const;
    QString totalTimeText() const;
    SliderClick* slider() const { return m_slider; }

signals:
    void sliderMoved(int value);

private slots:
    void onSlotSliderClick();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_elapsed = nullptr;
    QLabel* m_end = nullptr;
    SliderClick* m_slider = nullptr;
};
