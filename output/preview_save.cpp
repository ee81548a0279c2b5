#include "output/preview_save.h"

#include "app/app_context.h"
#include "app/recording_hold.h"
#include "output/encoder_progress.h"
#include "ui/main_window.h"
#include "ui/preview_window.h"

#include <QEventLoop>
#include <QPointer>
#include <optional>

namespace {

constexpr int kPreviewSettleMs = 100;

// Destroys a preview window: the context forgets it at once (handing the
// place back to the preview it was opened over, if any), the widget goes at
// the next turn of the event loop.
void destroyPreview(AppContext& app, PreviewWindow* window, const QPointer<PreviewWindow>& opener)
{
    if (app.preview == window)
        app.preview = opener.data();
    window->hide();
    window->deleteLater();
}

// Created: the temporary file's bytes become the played animation.
void onPreviewCreated(AppContext& app, PreviewWindow& window)
{
    const std::optional<QByteArray> bytes = app.platform.files->readFile(previewFilePath(app));
    window.图片框1->setPictureBytes(bytes.value_or(QByteArray()));
}

// 按钮1 removes the temporary folder; the close box leaves it for the
// closing sequence.
void bindPreview(AppContext& app, PreviewWindow* window, const QPointer<PreviewWindow>& opener)
{
    QObject::connect(window->按钮1, &QPushButton::clicked, window, [&app, window, opener] {
        app.platform.files->deleteFolder(previewFolderPath(app));
        destroyPreview(app, window, opener);
    });
    window->onCloseRequested = [&app, window, opener] { destroyPreview(app, window, opener); };
}

// Loads the preview window modally: blocks input to the other windows and
// returns once it has been destroyed, while the event loop keeps running.
void runPreviewWindow(AppContext& app)
{
    const QPointer<PreviewWindow> opener = app.preview;
    auto* window = new PreviewWindow;
    const QPointer<PreviewWindow> alive = window;
    app.preview = window;
    bindPreview(app, window, opener);
    onPreviewCreated(app, *window);

    QEventLoop loop;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    loop.exec();

    // The loop also ends when the program is told to end with the window
    // still open.
    if (alive)
        destroyPreview(app, alive, opener);
}

} // namespace

QString previewFolderPath(AppContext& app)
{
    return app.platform.files->programDirectory() + QStringLiteral("/kovripTemp");
}

QString previewFilePath(AppContext& app)
{
    return previewFolderPath(app) + QStringLiteral("/kovrip.gif");
}

void previewRecording(AppContext& app)
{
    // Held until the temporary file is written; the preview window that
    // plays it then holds nothing.
    std::optional<RecordingHold> hold(std::in_place, app);
    FileService& files = *app.platform.files;
    // The folder is made afresh, so that a file left by an earlier preview is
    // never shown in place of this one.
    files.deleteFolder(previewFolderPath(app));
    files.createFolder(previewFolderPath(app));

    waitForEncoder(*app.state.gif, QStringLiteral("正在生成预览..."));
    if (!app.state.gif->writeFile(previewFilePath(app))) {
        app.main.setStatusText(QStringLiteral("预览失败!"));
        return;
    }
    app.platform.clock->waitMs(kPreviewSettleMs);
    hold.reset();

    app.state.previewShowing = 1;
    app.main.setStatusText(QStringLiteral("正在预览..."));
    runPreviewWindow(app);
}

void saveRecording(AppContext& app)
{
    const RecordingHold hold(app);
    CommonDialog& dialog = *app.main.通用对话框_保存;
    dialog.kind = CommonDialog::Kind::SaveFile;
    dialog.filter = QStringLiteral("动画文件(*.gif)|*.gif");
    dialog.defaultExtension = QStringLiteral("gif");

    if (!dialog.open(*app.platform.dialogs)) {
        app.main.setStatusText(QStringLiteral("未选择路径,保存失败!"));
        app.state.hasUnsavedRecording = 0;
        return;
    }

    waitForEncoder(*app.state.gif, QStringLiteral("正在保存..."));
    if (app.state.gif->writeFile(dialog.fileName)) {
        app.main.setStatusText(QStringLiteral("保存成功!"));
        app.state.hasUnsavedRecording = 0;
    } else {
        // The recording still exists only in the encoder: keep it unsaved so
        // that the next start or the closing offers to save it again.
        app.main.setStatusText(QStringLiteral("保存失败!"));
    }
}
