// The review's time line on its own: the keys step, select, trim, cut and
// play, and a drag of a trim handle asks for the frame boundary it ends at.
#include "support/app_fixture.h"

#include "ui/review_timeline.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

void press(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&widget, &event);
}

void mouse(QWidget& widget, QEvent::Type type, int x)
{
    const QPointF at(x, widget.height() / 2);
    QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// The application comes before the widget.
struct WithApplication {
    WithApplication() { testApplication(); }
};

struct Timeline : WithApplication {
    Timeline()
    {
        widget.resize(112, 36);                 // 100 pixels of time between the margins
        widget.setFrames({10, 20, 10, 40, 20}); // frames start at 0, 10, 30, 40, 80; 100 cs
        widget.setTrim(0, 100);
        QObject::connect(&widget, &ReviewTimeline::positionChosen, [this](int frame) { chosen.push_back(frame); });
        QObject::connect(&widget, &ReviewTimeline::trimStartRequested, [this](int cs) { trimStart.push_back(cs); });
        QObject::connect(&widget, &ReviewTimeline::trimEndRequested, [this](int cs) { trimEnd.push_back(cs); });
        QObject::connect(&widget, &ReviewTimeline::cutRequested,
                         [this](int startCs, int endCs) { cut.emplace_back(startCs, endCs); });
        QObject::connect(&widget, &ReviewTimeline::playToggleRequested, [this] { ++play; });
    }
    ReviewTimeline widget;
    std::vector<int> chosen, trimStart, trimEnd;
    std::vector<std::pair<int, int>> cut;
    int play = 0;
};

TEST(ReviewTimeline, ArrowsStepOneFrameWithinTheRecording)
{
    Timeline t;
    const struct {
        int key;
        int position;
    } steps[] = {{Qt::Key_Left, 0},  {Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_End, 4},
                 {Qt::Key_Right, 4}, {Qt::Key_Left, 3},  {Qt::Key_Home, 0}};
    for (const auto& step : steps) {
        press(t.widget, step.key);
        EXPECT_EQ(t.widget.position(), step.position) << "key " << step.key;
        EXPECT_EQ(t.chosen.back(), step.position);
    }
    EXPECT_FALSE(t.widget.selection());
}

TEST(ReviewTimeline, BracketsTrimAtTheFrameShownAndDeleteCutsTheSelection)
{
    Timeline t;
    press(t.widget, Qt::Key_Right);
    press(t.widget, Qt::Key_BracketLeft); // the start of frame 1
    press(t.widget, Qt::Key_Right, Qt::ShiftModifier);
    press(t.widget, Qt::Key_Right, Qt::ShiftModifier);
    press(t.widget, Qt::Key_BracketRight); // the end of frame 3
    ASSERT_EQ(t.widget.selection(), (std::pair{1, 3}));
    press(t.widget, Qt::Key_Delete);
    press(t.widget, Qt::Key_Space);

    EXPECT_EQ(t.trimStart, std::vector<int>{10});
    EXPECT_EQ(t.trimEnd, std::vector<int>{80});
    EXPECT_EQ(t.cut, (std::vector<std::pair<int, int>>{{10, 80}}));
    EXPECT_EQ(t.play, 1);

    // A step without Shift drops the selection: Delete then cuts nothing.
    press(t.widget, Qt::Key_Left);
    press(t.widget, Qt::Key_Delete);
    EXPECT_EQ(t.cut.size(), 1u);
}

TEST(ReviewTimeline, ATrimHandleDraggedEndsAtTheNearestFrameBoundary)
{
    Timeline t;
    // The start handle at x 6, dragged to 6 + 33 (33 cs): the boundary at 30.
    mouse(t.widget, QEvent::MouseButtonPress, 6);
    mouse(t.widget, QEvent::MouseMove, 39);
    mouse(t.widget, QEvent::MouseButtonRelease, 39);
    EXPECT_EQ(t.trimStart, std::vector<int>{30});
    // The end handle at x 106, dragged to 6 + 85: nearer 80 than 100.
    mouse(t.widget, QEvent::MouseButtonPress, 106);
    mouse(t.widget, QEvent::MouseButtonRelease, 91);
    EXPECT_EQ(t.trimEnd, std::vector<int>{80});
    // A drag elsewhere selects the frames it passes.
    mouse(t.widget, QEvent::MouseButtonPress, 20);
    mouse(t.widget, QEvent::MouseMove, 60);
    mouse(t.widget, QEvent::MouseButtonRelease, 60);
    EXPECT_EQ(t.widget.selection(), (std::pair{1, 3}));
}

} // namespace
