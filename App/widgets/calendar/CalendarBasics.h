#pragma once

class QCalendarWidget;

// What the date pickers' calendars share: the program's language (English or Chinese),
// one day selected at a time, no week numbers and a grid.
void applyCalendarBasics(QCalendarWidget* calendar);
