#pragma once

class QWidget;

// The event centre's two players for the video playing dialog: page 0 the live video of a
// channel, page 1 the recorded video of an alarm.
namespace EventVideoPages {

// A new player for the page (0 or 1) under the parent; null for any other page.
QWidget* make(int page, QWidget* parent);

// Makes every video playing dialog of the program carry these players.
void install();

} // namespace EventVideoPages
