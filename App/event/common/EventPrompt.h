#pragma once

#include <QString>

#include <functional>

// How the event pages put notices and questions to the operator (the program's message
// box). Tests install an answerer that records the text and returns a button code.
namespace EventPrompt {

using Answerer = std::function<int(const QString& text, int buttons)>;
void setAnswerer(Answerer answerer);
int ask(const QString& text, int buttons);

} // namespace EventPrompt
