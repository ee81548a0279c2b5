// Stands in for the dialogs while a command from the command line runs
// without a user at the screen: a message box is not shown but kept, to be
// told to the command line as the command's answer; a question is answered
// Cancel (No where it has no Cancel), a file or font dialog as cancelled.
// Installed for its lifetime in place of the context's dialogs; the routes
// that use it refuse before any question would be asked.
#pragma once

#include "platform/dialogs.h"

#include <QStringList>

struct AppContext;

class UnshownDialogs : public DialogService {
public:
    explicit UnshownDialogs(AppContext& app);
    ~UnshownDialogs() override;
    UnshownDialogs(const UnshownDialogs&) = delete;
    UnshownDialogs& operator=(const UnshownDialogs&) = delete;

    // The texts of the message boxes asked for, in order.
    const QStringList& messages() const { return messages_; }

    msgbox::Answer messageBox(const QString& text, const QString& title, msgbox::Buttons buttons) override;
    std::optional<QString> saveFile(const QString&, const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> openFile(const QString&) override { return std::nullopt; }
    bool chooseFont(FontChoice&) override { return false; }

private:
    AppContext& app_;
    DialogService* shown_;
    QStringList messages_;
};
