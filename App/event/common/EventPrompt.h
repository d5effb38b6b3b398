#pragma once

#include <QString>

#include <functional>

class QWidget;

// How the event pages put notices and questions to the operator (the program's message
// box). Tests install an answerer that records the text and returns a button code.
namespace EventPrompt {

using Answerer = std::function<int(const QString& text, int buttons)>;
#ifdef ORVANE_TEST_HOOKS
void setAnswerer(Answerer answerer);
#endif
// owner: the window that asks, which the box opens over (none: the active window).
int ask(const QString& text, int buttons, QWidget* owner = nullptr);

} // namespace EventPrompt
