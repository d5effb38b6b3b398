#pragma once

#include "WindowDrag.h"

#include <QWidget>

// Base of the page windows: frameless, moved by dragging any free point, and closed only
// by the program itself (a close request from the window system or the keyboard is refused).
class DropShadowWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DropShadowWidget(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    WindowDrag m_drag;
};
