/*
 * Keeps one lens row of the panel together and passes its button events on as int signals. The two
 * getters let other code reach the buttons directly.
 */
#pragma once

#include <QWidget>

class PTZStatusButton;
class QHBoxLayout;
class QSlider;
class QVBoxLayout;

// One lens row of the PTZ panel: minus button, the lens icon, plus button.
class Slider : public QWidget
{
    Q_OBJECT

public:
    explicit Slider(QWidget* parent = nullptr);

    void setIconTip(const QString& tip);
    void setIconPictures(QString normal, QString hover);
    PTZStatusButton* plusButton() const { return m_plus; }
    PTZStatusButton* minusButton() const { return m_minus; }

signals:
    void plus(int on);
    void sub(int on);

public slots:
    void plusValueSlot(int on);
    void subValueSlot(int on);
    // The bool overloads have empty bodies, so a call with a bool does nothing and the int pair
    // does the work.
    void plusValueSlot(bool) {}
    void subValueSlot(bool) {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PTZStatusButton* m_plus = nullptr;
    PTZStatusButton* m_minus = nullptr;
    QSlider* m_icon = nullptr;
    QHBoxLayout* m_row = nullptr;
    QVBoxLayout* m_main = nullptr;
};
