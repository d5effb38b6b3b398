#pragma once

class QWidget;

// The program-wide main-window pointer. The shell sets it when it creates its main
// window; shared widgets read it (the theme scales the skin picture to its size).
// Null until the shell has set it, and in tests that do not need a main window.
namespace orvane {
QWidget* mainWindow();
void setMainWindow(QWidget* window);
} // namespace orvane
