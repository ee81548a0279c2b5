// Message boxes and common dialogs; each waits for the user while the event
// loop goes on.
#pragma once

#include "platform/types.h"

#include <QString>
#include <optional>

namespace msgbox {
enum class Buttons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };
} // namespace msgbox

struct FontChoice {
    QString faceName;
    int size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    Colour colour = 0;
};

class DialogService {
public:
    virtual ~DialogService() = default;
    // An empty title gives the platform's default title.
    virtual msgbox::Answer messageBox(const QString& text, const QString& title, msgbox::Buttons buttons) = 0;
    // `filter` is "description|pattern|description|pattern...".
    // Opens in `startFolder` with `proposedName` in the name field (a name
    // typed replaces it) and returns the chosen full path; `defaultExtension`
    // is added to a name typed without one. nullopt when cancelled.
    virtual std::optional<QString> saveFile(const QString& filter, const QString& defaultExtension,
                                            const QString& startFolder, const QString& proposedName) = 0;
    virtual std::optional<QString> openFile(const QString& filter) = 0;
    // Shows a font chooser starting from `current`; returns what the chooser
    // holds afterwards (its last values when cancelled) and whether the user
    // confirmed.
    virtual bool chooseFont(FontChoice& current) = 0;
};

// Program-wide look of the controls.
class StyleService {
public:
    virtual ~StyleService() = default;
    virtual void applyVisualStyles(int option) = 0;
};
