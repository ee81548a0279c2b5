// The review beneath the preview's picture: reads the recording's time line,
// turns what the user does on the time line, the picture and the choices
// into the review's edits (app.reviewEdits, refusing what would leave
// nothing), keeps an estimate of the file's size up to date in the
// background, and saves with the edits in the background with a progress bar
// and a cancel. It lives as long as its window (a child of it).
#pragma once

#include "output/background_task.h"
#include "output/review_pictures.h"
#include "platform/review_encoding.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct AppContext;
class PreviewWindow;
class RecordingHold;
class ReviewEdits;
class QWidget;

class ReviewController : public QObject {
    Q_OBJECT
public:
    // How long the choices must rest before their size is estimated.
    static constexpr int kEstimateDelayMs = 400;

    // `recordingFile`: the recording as the preview wrote it, the file that
    // every estimate and save reads.
    ReviewController(AppContext& app, PreviewWindow& window, QString recordingFile);
    ~ReviewController() override;

    // Whether the recording shown is still the one kept (no recording
    // began while this window was open).
    bool showsCurrentRecording() const;

private:
    using EditTask = BackgroundTask<gif::EditResult>;

    void bind();
    void onTimeline(const gif::GifTimeline& timeline);
    // The edits as the controls show them; then a new estimate.
    void showEdits();
    void editsChanged();
    void refuse(const QString& text);
    // Whether the recording shown is still the one the edits are of; once it
    // is not, the review edits and saves nothing.
    bool current();
    // Applies an edit; one refused (false) shows `refusal`.
    void change(const std::function<bool(ReviewEdits&)>& edit, const QString& refusal = QString());
    std::vector<QWidget*> editControls() const;
    // A frame chosen on the time line: shown, and playing stops.
    void showFrame(int frame);
    // Asks for `frame`'s picture; the time line shows it at once.
    void want(int frame);
    void onPicture(int frame, const QImage& picture);
    // While playing: the shown frame's time, then the next kept one.
    void playOn();
    void playNext();
    void setPlaying(bool playing);
    void togglePlaying();
    void cutSelection();

    void startEstimate();
    void onEstimate(int generation, const gif::EditResult& result);

    void save();
    void onSaved(const QString& path, const gif::EditResult& result);
    void setSaving(bool saving);

    AppContext& app_;
    PreviewWindow& window_;
    const QString recordingFile_;
    const ReviewEncoding encoding_;
    const int recording_;
    bool timelineRead_ = false;
    bool playing_ = true;
    int wanted_ = 0; // the frame asked for last
    int shown_ = -1; // the frame the picture shows
    QTimer playDelay_;
    std::unique_ptr<ReviewPictures> pictures_;

    std::unique_ptr<BackgroundTask<gif::GifTimeline>> timelineTask_;
    QTimer estimateDelay_;
    // Estimates by generation: the newest one is shown; older ones are
    // cancelled and go once they have ended.
    int estimateGeneration_ = 0;
    std::map<int, std::unique_ptr<EditTask>> estimates_;
    std::unique_ptr<EditTask> saveTask_;
    std::unique_ptr<RecordingHold> saveHold_;
};
