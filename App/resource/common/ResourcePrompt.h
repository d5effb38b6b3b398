#pragma once

#include <QString>

#include <functional>

// How the resource management pages put their notices and questions to the operator:
// the program's message box, unless a test answers them itself.
namespace resource {

using Prompt = std::function<int(const QString& text, int buttons, const QString& title)>;

#ifdef ORVANE_TEST_HOOKS
// Replaces the message box (tests); an empty prompt restores it.
void setPrompt(Prompt prompt);
#endif

// Shows the text with the buttons (ZMessageBox codes) and returns the answer's code.
int ask(const QString& text, int buttons, const QString& title = QString());
// A notice with the Ok button.
void tell(const QString& text, const QString& title = QString());

// Registers the pictures of these pages (once).
void ensurePictures();

} // namespace resource
