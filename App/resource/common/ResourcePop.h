#pragma once

#include "frames/ShadowPop.h"

// The popups of the resource pages: a ShadowPop painted in the theme's colours (a title
// strip over the body, a thin frame), moved by a left-button drag anywhere on it and
// centred over the main window when shown.
class ResourcePop : public ShadowPop
{
    Q_OBJECT
public:
    explicit ResourcePop(QWidget* parent = nullptr);

    // Moves the popup to the centre of the main window (of the screen without one).
    void centreOverMainWindow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Where the window and the cursor (global) were when the drag began.
};
