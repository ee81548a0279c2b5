// The status text's context menu: the file saved last in this run copied as
// a file, its path copied as text, or its folder opened in the desktop's
// file manager. Before the first save its entries are disabled.
#pragma once

#include <QObject>

class QAction;
class QMenu;
class QPoint;
struct AppContext;

class SavedFileActions : public QObject {
    Q_OBJECT
public:
    // Attaches the menu to the main window's status text part.
    explicit SavedFileActions(AppContext& app);

    QMenu* menu = nullptr;
    QAction* copyFile = nullptr;
    QAction* copyPath = nullptr;
    QAction* openFolder = nullptr;

private:
    void showAt(const QPoint& pos);

    AppContext& app_;
};
