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
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setValue(gif.framesEncoded());
    dialog.show();

    // Ended by the poll once the encoder has caught up; a frame added after
    // that (a stop handled in the same turn of the loop) waits again. The
    // loop also ends when the program is told to end: the write then waits
    // for the encoder with no one left to answer.
    bool caughtUp = false;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(kPollIntervalMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        const int added = gif.framesAdded();
        const int encoded = gif.framesEncoded();
        if (encoded >= added) {
            caughtUp = true;
            loop.quit();
            return;
        }
        dialog.setMaximum(added);
        dialog.setValue(encoded);
    });
    poll.start();
    do {
        caughtUp = false;
        loop.exec();
    } while (caughtUp && gif.framesEncoded() < gif.framesAdded());
    dialog.hide();
}
