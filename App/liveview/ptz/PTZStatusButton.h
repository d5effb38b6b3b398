#pragma once

#include <QPushButton>

// A lens-row button that reports its press (0) and release (1) with the left button, so that
// a held button keeps the lens moving.
class PTZStatusButton : public QPushButton
{
    Q_OBJECT

public:
    explicit PTZStatusButton(QWidget* parent = nullptr);

signals:
    void clicked(int on);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
