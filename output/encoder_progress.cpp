/*
 * Closes the encoder's input, then compares its encoded and added counts from a timer inside a
 * nested event loop, which ends once the counts meet. The dialog only displays those counts and
 * has no say in when the wait ends.
 */
#include "output/encoder_progress.h"

#include "platform/gif_encoder.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

namespace {

constexpr int kPollIntervalMs = 50;

// A progress dialog the user cannot dismiss: the wait ends when the encoder
// has finished, not before (writing would only block instead).
class EncoderProgressDialog : public QProgressDialog {
public:
    using QProgressDialog::QProgressDialog;

protected:
    // Esc reaches a dialog through reject and the window's close button through closeEvent, so
    // both are blocked.
    void reject() override {}
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

} // namespace

void waitForEncoder(GifEncoder& gif, const QString& label)
{
    gif.endFrames();
    if (gif.framesEncoded() >= gif.framesAdded())
        return;

    EncoderProgressDialog dialog(label, QString(), 0, gif.framesAdded());
    dialog.setObjectName(QStringLiteral("encoderProgress"));
    dialog.setWindowTitle(QStringLiteral("Tamrow"));
    dialog.setCancelButton(nullptr);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(0);
    // By default the dialog resets and hides itself when its value reaches the maximum; here only
    // the end of the loop hides it.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setValue(gif.framesEncoded());
    dialog.show();

    QEventLoop loop;
    QTimer poll;
    poll.setInterval(kPollIntervalMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        const int added = gif.framesAdded();
        const int encoded = gif.framesEncoded();
        if (encoded >= added) {
            loop.quit();
            return;
        }
        dialog.setMaximum(added);
        dialog.setValue(encoded);
    });
    poll.start();
    loop.exec();
    dialog.hide();
}
