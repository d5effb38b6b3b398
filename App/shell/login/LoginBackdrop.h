#pragma once

class QPainter;
class QPoint;
class QRect;
class QString;

// The login dialogs draw the same backdrop: the theme's background over the whole
// window and a title in the theme's main-title font and colour.
namespace LoginBackdrop {

void paint(QPainter& painter, const QRect& area, const QPoint& titleAt, const QString& title);

} // namespace LoginBackdrop
