#include "ResourcePrompt.h"

#include "dialogs/ZMessageBox.h"

static void registerResourcePictures()
{
    Q_INIT_RESOURCE(resource);
}

namespace resource {
namespace {
Prompt& promptHook()
{
    static Prompt prompt;
    return prompt;
}
} // namespace

#ifdef ORVANE_TEST_HOOKS
void setPrompt(Prompt prompt)
{
    promptHook() = std::move(prompt);
}
#endif

int ask(const QString& text, int buttons, const QString& title)
{
    if (promptHook())
        return promptHook()(text, buttons, title);
    return ZMessageBox::showMessage(text, buttons, title);
}

void tell(const QString& text, const QString& title)
{
    ask(text, ZMessageBox::Ok, title);
}

void ensurePictures()
{
    static const bool done = (registerResourcePictures(), true);
    (void)done;
}

} // namespace resource
