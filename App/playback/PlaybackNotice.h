#pragma once

#include <QString>

// How the playback page tells the operator something: a message box with the Ok button,
// or the hook a test installs to collect the texts instead. Questions are answered Yes
// or not; tests answer them through their own hook.
namespace playbacknotice {
using Hook = void (*)(const QString& text);
#ifdef ORVANE_TEST_HOOKS
void setHook(Hook hook);
#endif
void show(const QString& text);

using QuestionHook = bool (*)(const QString& text);
#ifdef ORVANE_TEST_HOOKS
void setQuestionHook(QuestionHook hook);
#endif
// True only when the operator answered Yes.
bool askYes(const QString& text);
} // namespace playbacknotice
