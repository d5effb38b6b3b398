#pragma once

#include <QString>

#include <functional>

// How the setup pages put notices and questions to the operator (the program's message
// box). Tests install an answerer that records the text and returns a button code.
namespace SetupPrompt {

using Answerer = std::function<int(const QString& text, int buttons)>;
#ifdef ORVANE_TEST_HOOKS
void setAnswerer(Answerer answerer);
#endif
// Shows text with the buttons (ZMessageBox codes) and returns the code pressed.
int ask(const QString& text, int buttons);
// A notice with the Ok button.
void notice(const QString& text);

} // namespace SetupPrompt
