#pragma once

#include <QPushButton>

class QHBoxLayout;
class QLabel;

// One tab of the alarm tab row: "Alarm" with a running number and a close cross that
// shows while the pointer is over the tab.
class TitleButton : public QPushButton
{
    Q_OBJECT
public:
    TitleButton(int eventId, int number, QWidget* parent = nullptr);

    int eventId() const { return m_eventId; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    int number() const;
    QPushButton* closeButton() const { return m_closeButton; }

signals:
    void signalClosedClicked(int);
    void signalClicked(int);

public slots:
    void onSlotClicked();
    void onSlotClosedClicked();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyLook();

    QLabel* m_alarmLabel = nullptr;
    QLabel* m_numberLabel = nullptr;
    QPushButton* m_closeButton = nullptr;
    QHBoxLayout* m_layout = nullptr;
    bool m_selected = false;
    bool m_hovered = false;
    int m_eventId = 0;
};
