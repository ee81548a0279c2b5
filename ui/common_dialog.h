// A common-dialog control: its kind, filter and default extension are set
// before each opening; after the user confirmed, it holds the chosen name.
#pragma once

#include "platform/dialogs.h"

#include <QObject>
#include <QString>

class CommonDialog : public QObject {
    Q_OBJECT
public:
    enum class Kind { SaveFile, OpenFile, Font };

    explicit CommonDialog(QObject* parent = nullptr) : QObject(parent) {}

    Kind kind = Kind::SaveFile;
    QString filter;           // "description|pattern|..."
    QString defaultExtension; // added to a name typed without one
    QString initialFolder;    // where the save-file dialog opens
    QString proposedName;     // the save-file dialog's name until one is typed
    QString fileName;         // the chosen full path
    FontChoice font;          // the font chooser's values

    // Opens the dialog of the current kind; true when the user confirmed.
    bool open(DialogService& dialogs);
};
