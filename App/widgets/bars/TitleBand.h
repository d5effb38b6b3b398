#pragma once

class QWidget;

// The bars above and below the pages share one look: with the default skin they are
// filled with the theme's title colour; other skins leave them to the style sheet.
void paintTitleBand(QWidget* bar);
