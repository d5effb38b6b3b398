#pragma once
// The notices and questions of the e-map page go through here: normally the program's
// modal message box; a test installs an answer that is given in place of the box and sees
// the title and text the operator would have read.

#include <QString>

#include <functional>

namespace EMapPrompt {

using Answer = std::function<int(const QString& title, const QString& text, int buttons)>;

#ifdef ORVANE_TEST_HOOKS
// An empty answer restores the message box.
void setAnswer(Answer answer);
#endif

// ZMessageBox::showMessage with an empty title (the box shows "Notice") and no automatic
// closing; returns the code of the button pressed.
int ask(const QString& text, int buttons);

} // namespace EMapPrompt
