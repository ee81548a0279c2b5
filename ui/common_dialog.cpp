/*
 * Passes an opening to the dialog service by kind; a cancelled file dialog leaves the earlier
 * fileName in place, so only the result tells whether the user confirmed.
 */
#include "ui/common_dialog.h"

bool CommonDialog::open(DialogService& dialogs)
{
    switch (kind) {
    case Kind::SaveFile: {
        const auto chosen = dialogs.saveFile(filter, defaultExtension, initialFolder, proposedName);
        if (chosen)
            fileName = *chosen;
        return chosen.has_value();
    }
    case Kind::OpenFile: {
        const auto chosen = dialogs.openFile(filter);
        if (chosen)
            fileName = *chosen;
        return chosen.has_value();
    }
    case Kind::Font:
        return dialogs.chooseFont(font);
    }
    return false;
}
