#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QSpinBox;

// A number cell of a table: a spin box between an optional "Time(S)" caption and a hidden
// "Min" caption. It reports its row with every value, and a press on the box itself
// (arrows and frame) selects its row instead of stepping.
class SpinBox : public QWidget
{
    Q_OBJECT

public:
    explicit SpinBox(QWidget* parent = nullptr);
    int value() const;
    void setMinimum(int minimum);
    void setValue(int value);
    void setRowIndex(int row) { m_row = row; }
    int rowIndex() const { return m_row; }
    void showLabel();
    void hideTimeLabel();
    QSpinBox* spinBox() const { return m_spin; }

signals:
    void valueChanged(int row, int value);
    void selectCurIndex(int row);

public slots:
    void valueChangedSlot(int value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_row = 0;
    QLabel* m_timeLabel = nullptr;
    QSpinBox* m_spin = nullptr;
    QLabel* m_minLabel = nullptr;
    QHBoxLayout* m_layout = nullptr;
};
