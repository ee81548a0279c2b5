/*
 * Hangs a menu on part 5 of 状态条1 and wires its entries to the clipboard and the desktop shell. The
 * handlers read app_.lastSavedFile when they run, so a new save needs no call here. A right click
 * reaches showAt, and aboutToShow then enables or disables the entries.
 */
#include "output/saved_file_actions.h"

#include "core/app_context.h"
#include "output/output_texts.h"
#include "platform/qt/file_clipboard.h"
#include "ui/main_window.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QUrl>

SavedFileActions::SavedFileActions(AppContext& app) : QObject(app.main.状态条1->part(5)), app_(app)
{
    QLabel* part = app.main.状态条1->part(5);
    menu = new QMenu(part);
    copyFile = menu->addAction(output_text::kCopyFile);
    copyPath = menu->addAction(output_text::kCopyPath);
    openFolder = menu->addAction(output_text::kOpenFolder);
    // Read when the entry is chosen: the file saved last by then.
    connect(copyFile, &QAction::triggered, this, [this] { copyFileToClipboard(app_.lastSavedFile); });
    connect(copyPath, &QAction::triggered, this,
            [this] { copyTextToClipboard(QDir::toNativeSeparators(app_.lastSavedFile)); });
    connect(openFolder, &QAction::triggered, this, [this] {
        // For /tmp/a/b.gif this is /tmp/a.
        const QString folder = QFileInfo(QDir::fromNativeSeparators(app_.lastSavedFile)).absolutePath();
        app_.platform.shell->openUrl(QUrl::fromLocalFile(folder));
    });
    connect(menu, &QMenu::aboutToShow, this, [this] {
        const bool saved = !app_.lastSavedFile.isEmpty();
        for (QAction* entry : {copyFile, copyPath, openFolder})
            entry->setEnabled(saved);
    });
    // Without this policy the label never emits customContextMenuRequested.
    part->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(part, &QWidget::customContextMenuRequested, this, &SavedFileActions::showAt);
}

void SavedFileActions::showAt(const QPoint& pos)
{
    // pos is relative to the label, while popup takes screen coordinates.
    menu->popup(app_.main.状态条1->part(5)->mapToGlobal(pos));
}
