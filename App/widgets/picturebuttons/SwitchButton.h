#pragma once

#include <QWidget>

class QHBoxLayout;
class QPushButton;

// An on/off switch shown as one of two pictures; each operator click flips it and says so.
class SwitchButton : public QWidget
{
    Q_OBJECT
public:
    explicit SwitchButton(QWidget* parent = nullptr);
    ~SwitchButton() override;

    void setSwitchState(bool on);

signals:
    void signalturnOn();
    void signalturnOff();

public slots:
    void clickedSlot();

private:
    void showPicture(bool on);

    bool m_on = false;
    QPushButton* m_button = nullptr;
    QHBoxLayout* m_layout = nullptr;
};
