#pragma once
// The look the setup pages share: white 12-pixel labels, white edits with black text,
// white push buttons that take the theme's selection colour when hovered or pressed.

#include <QColor>
#include <QString>

class QLayout;
class QWidget;
class ZPressButton;

namespace SetupLook {

QString labelStyle();
QString editStyle();
// A 70 x 22 white text button.
ZPressButton* makeButton(const QString& text, QWidget* parent);
// Lays a page out as the setup pages share it: the grid over a right-aligned row of the
// two buttons, centred between stretches, with the shared style.
void layOutPage(QWidget* page, QLayout* grid, QWidget* firstButton, QWidget* secondButton, int topMargin);
// Fills a widget's background with a colour given as a style sheet for its class.
QString backgroundStyle(const char* className, const QColor& color);

} // namespace SetupLook
