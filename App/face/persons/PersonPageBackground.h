#pragma once

class QPainter;
class QWidget;

// The background of the person and visitor pages under the face-page frame's title strip:
// the grey border around a white body, and the grey strip under the title when the page is
// a window of its own.
namespace PersonPageBackground {

void paint(QPainter& painter, QWidget* page, bool standalone);
// The title band of these pages as a window of their own with the default skin: always the
// program's blue, RGB(7, 130, 237), whatever title colour the skin file gives.
void paintTitleBand(QWidget* page, bool standalone);

} // namespace PersonPageBackground
