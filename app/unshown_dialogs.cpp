/*
 * Occupies the context's dialog slot for its lifetime, keeping each message box's text and
 * choosing the answer from its button set alone.
 */
#include "app/unshown_dialogs.h"

#include "core/app_context.h"

UnshownDialogs::UnshownDialogs(AppContext& app) : app_(app), shown_(app.platform.dialogs)
{
    app_.platform.dialogs = this;
}

UnshownDialogs::~UnshownDialogs()
{
    // Nested instances must end newest first, or the slot keeps a dead pointer.
    app_.platform.dialogs = shown_;
}

msgbox::Answer UnshownDialogs::messageBox(const QString& text, const QString&, msgbox::Buttons buttons)
{
    messages_ << text;
    switch (buttons) {
    case msgbox::Buttons::Ok:
        break;
    case msgbox::Buttons::YesNo:
        return msgbox::Answer::No;
    case msgbox::Buttons::YesNoCancel:
        return msgbox::Answer::Cancel;
    }
    return msgbox::Answer::Ok;
}
