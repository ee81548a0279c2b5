/*
 * Checks what the program looks like right after it starts and that it cleans up behind itself.
 * Fake platform services record what the start does to the tray, the hot keys and the styles, so
 * those effects can be compared with exact values. Some tests take the recorder state, window and
 * fakes from the shared fixture; others build them by hand, in the order state, window, context,
 * then onMainWindowCreated, and release the state at the end. The rest look at single pieces
 * alone: the window before any start handler has run, the status bar, the picture box, the
 * built-in icons and the exit cleanup.
 */
#include "support/app_fixture.h"

#include "app/exit_cleanup.h"
#include "app/startup.h"
#include "platform/qt/save_marker.h"
#include "ui/program_assets.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>

using StartupTest = AppFixture;

// The four on/off settings are added up, so a sum of 0 says that none of them is on.
TEST_F(StartupTest, InitialStateHasTheDeclaredValues)
{
    const RecorderState& st = s();
    EXPECT_EQ(st.hasUnsavedRecording, 0);
    EXPECT_EQ(st.captureRect, CaptureRect{});
    EXPECT_EQ(st.gifInfo.loop, 1);
    EXPECT_EQ(st.gifInfo.width, 0);
    EXPECT_TRUE(st.gifInfo.comment.isEmpty());
    EXPECT_EQ(st.frameInfo.delay, 60);
    EXPECT_TRUE(st.lastScreen.isEmpty());
    EXPECT_TRUE(st.thumbnailPicture.isEmpty());
    // No settings file: the settings window's defaults are in effect.
    EXPECT_EQ(st.textWatermarkOn + st.imageWatermarkOn + st.stopByFramesOn + st.stopByTimeOn, 0);
    EXPECT_EQ(st.watermarkPosition, QStringLiteral("左上"));
    EXPECT_EQ(st.stopFrameCount, 500);
    EXPECT_EQ(st.stopSeconds, 30);
    EXPECT_NE(st.gif, nullptr);
}

// A screen that learns its limits late (a portal's answer) has them
// applied then: the window choice goes, the checked one moves to full screen.
TEST_F(StartupTest, LimitsTheScreenTellsLateAreAppliedThen)
{
    // The start has to have installed this callback, as the test calls it below. The window choice
    // is checked beforehand to show that it was usable until the limits arrived.
    ASSERT_TRUE(fake.screen.limitsChanged);
    ASSERT_TRUE(w().单选框_窗口模式->isEnabled());
    ASSERT_TRUE(w().单选框_窗口模式->isChecked());
    // Set before the callback runs, which takes the text both as the sign that windows cannot be
    // picked and as the tooltip giving the reason.
    fake.screen.noWindowPick = QStringLiteral("不能选窗口");
    fake.screen.limitsChanged();
    EXPECT_FALSE(w().单选框_窗口模式->isEnabled());
    EXPECT_EQ(w().单选框_窗口模式->toolTip(), QStringLiteral("不能选窗口"));
    EXPECT_TRUE(w().单选框_全屏模式->isChecked());
}

TEST_F(StartupTest, CreatedHandlerWritesReadyInstallsTrayAndRegistersTheHotkeys)
{
    EXPECT_EQ(status(), QStringLiteral("就绪!"));
    EXPECT_EQ(w().状态条1->partText(0), QStringLiteral("帧数"));
    EXPECT_EQ(w().状态条1->partText(2), QStringLiteral("时间"));
    EXPECT_EQ(w().状态条1->partText(4), QStringLiteral("状态"));
    EXPECT_TRUE(w().状态条1->partText(1).isEmpty());
    EXPECT_EQ(w().时钟_等待->intervalMs(), 100);
    EXPECT_EQ(fake.styles.applied, std::vector<int>{3});
    EXPECT_TRUE(fake.tray.installed);
    EXPECT_EQ(fake.tray.tip, QStringLiteral("Tamrow"));
    EXPECT_FALSE(fake.tray.icon.isNull());

    // The loop below indexes seven entries, so a shorter list has to end the test here.
    ASSERT_EQ(fake.hotkeys.registrations.size(), 7u);
    // Pairs of modifiers and virtual key in the order of registration: 112 to 116 are F1 to F5, 65
    // is A, and 113 is F2 again, this time with a modifier. The order matters, because the
    // position decides which field of the state must hold the id: the first five go to hotkeyIds,
    // then aboutHotkeyId, then pauseHotkeyId.
    const int expectedKeys[7][2] = {{0, 112}, {0, 113}, {0, 114}, {0, 115}, {0, 116}, {1, 65}, {2, 113}};
    for (size_t i = 0; i < 7; ++i) {
        const auto& r = fake.hotkeys.registrations[i];
        EXPECT_EQ(r.modifiers, expectedKeys[i][0]) << i;
        EXPECT_EQ(r.virtualKey, expectedKeys[i][1]) << i;
        EXPECT_EQ(r.receiver, static_cast<HotkeyReceiver*>(w().标签5));
        EXPECT_EQ(r.owner, WindowHandle(w().winId()));
        if (i < 5)
            EXPECT_EQ(s().hotkeyIds[i], r.id);
        else if (i == 5)
            EXPECT_EQ(s().aboutHotkeyId, r.id);
        else
            EXPECT_EQ(s().pauseHotkeyId, r.id);
    }
}

TEST(StartupHotkeys, AKeyHeldElsewhereLeavesTheOthersRegistered)
{
    testApplication();
    FakePlatform fake;
    // Written as modifiers * 1000 + virtual key, so F1 alone is 0 * 1000 + 112 = 112; the pair {1,
    // 65} would be 1065 in this form.
    fake.hotkeys.heldElsewhere = {0 * 1000 + 112}; // F1
    auto state = initRecorderState(std::make_unique<SpyEncoder>());
    MainWindow main;
    AppContext app{*state, fake.services(), main};
    onMainWindowCreated(app);
    // The refused key keeps the failure id in its own slot, so the later ids do not move up to
    // fill it.
    EXPECT_EQ(state->hotkeyIds[0], hotkey::kFailedId);
    for (int i = 1; i < 5; ++i)
        EXPECT_NE(state->hotkeyIds[size_t(i)], hotkey::kFailedId);
    EXPECT_NE(state->aboutHotkeyId, hotkey::kFailedId);
    // The context refers to this state, so it is released only after the last use.
    releaseRecorderState(state);
}

// Only the constructor has run here, without onMainWindowCreated, so these are the window's own
// values.
TEST(MainWindowLayout, InitialControls)
{
    testApplication();
    MainWindow m;
    EXPECT_EQ(m.windowTitle(), QStringLiteral("Tamrow"));
    EXPECT_EQ(m.size(), QSize(365, 285));
    EXPECT_TRUE(m.单选框_窗口模式->isChecked());
    EXPECT_FALSE(m.单选框_全屏模式->isChecked());
    EXPECT_FALSE(m.单选框_区域模式->isChecked());
    EXPECT_FALSE(m.按钮_开始->isEnabled());
    EXPECT_FALSE(m.按钮_停止->isEnabled());
    EXPECT_FALSE(m.按钮_预览->isEnabled());
    EXPECT_FALSE(m.按钮_保存->isEnabled());
    EXPECT_TRUE(m.按钮_高级->isEnabled());
    EXPECT_TRUE(m.按钮_关于->isEnabled());
    EXPECT_EQ(m.按钮_关于->text(), QStringLiteral("关于(&A)"));
    EXPECT_EQ(m.编辑框_帧间隔->text(), QStringLiteral("500"));
    EXPECT_EQ(m.组合框_播放次数->currentIndex(), 0);
    EXPECT_EQ(m.组合框_播放次数->count(), 2);
    EXPECT_FALSE(m.组合框_播放次数->isEditable());
    EXPECT_EQ(m.标签1->text(), QStringLiteral("帧间隔："));
    EXPECT_EQ(m.标签4->text(), QStringLiteral("←拖动这里"));
    EXPECT_TRUE(m.按钮1->text().isEmpty());
    EXPECT_EQ(m.按钮1->cursor().shape(), Qt::CrossCursor);
    EXPECT_TRUE(m.图片框_预览窗口->pictureBytes().isEmpty());
    EXPECT_FALSE(m.图片框_选择位置->pictureBytes().isEmpty());
    EXPECT_EQ(m.时钟_窗口模式->intervalMs(), 0);
    EXPECT_EQ(m.时钟_录制->intervalMs(), 0);
    EXPECT_EQ(m.时钟_等待->intervalMs(), 100);
    EXPECT_EQ(m.画板1->surfaceWidth(), 32);
    EXPECT_EQ(m.画板_目标->surfaceHeight(), 32);
    // Each control is expected to be findable under an object name equal to its member name.
    EXPECT_EQ(m.findChild<QWidget*>(QStringLiteral("按钮_开始")), m.按钮_开始);

    QStringList offered;
    // The menu holds all seven actions from the beginning; those that do not apply yet are hidden,
    // not absent. The first list is what the user sees, the second the full set in order.
    for (QAction* a : m.菜单->actions())
        if (a->isVisible())
            offered << a->text();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("高级"), QStringLiteral("关于")}));
    QStringList all;
    for (QAction* a : m.菜单->actions())
        all << a->text();
    EXPECT_EQ(all, (QStringList{"开始", "停止", "暂停", "预览", "保存", "高级", "关于"}));
}

// Types one character at a time, as a user would, and keeps a character only if the validator does
// not reject the result. For "1.5" the text "1." is refused, then 5 is added to "1", which gives
// "15".
TEST(MainWindowLayout, FrameIntervalBoxAcceptsIntegersOnly)
{
    testApplication();
    MainWindow m;
    struct Case {
        const char* typed;
        const char* expected;
    } cases[] = {{"250", "250"}, {"12a3", "123"}, {"", ""}, {"-5", "-5"}, {"1.5", "15"}};
    for (const auto& c : cases) {
        m.编辑框_帧间隔->clear();
        for (QChar ch : QString::fromUtf8(c.typed)) {
            QString text = m.编辑框_帧间隔->text() + ch;
            int pos = int(text.size());
            // Intermediate has to pass as well: a lone "-" is not yet a number, but without it
            // "-5" could not be typed.
            if (m.编辑框_帧间隔->validator()->validate(text, pos) != QValidator::Invalid)
                m.编辑框_帧间隔->setText(text);
        }
        EXPECT_EQ(m.编辑框_帧间隔->text(), QString::fromUtf8(c.expected)) << c.typed;
    }
}

TEST(StatusBarTest, PartsReturnExactlyWhatWasWritten)
{
    testApplication();
    StatusBar bar;
    // Markup, a trailing space and an ampersand must come back unaltered, and the empty text must
    // clear what the same part held before.
    const QString texts[] = {"<b>x</b>", "区域模式被选择! ", "", "&A"};
    for (const QString& t : texts) {
        bar.setPartText(5, t);
        EXPECT_EQ(bar.partText(5), t);
    }
}

TEST(ProgramAssets, IconHasSixSizesAndCursorsDecodeWithTransparency)
{
    testApplication();
    const QIcon icon = assets::programIcon();
    EXPECT_EQ(icon.availableSizes().size(), 6);
    for (const QByteArray* cur : {&assets::arrowCursor(), &assets::reticleCursor()}) {
        const PictureHandle h = loadPicture(*cur);
        ASSERT_FALSE(h.isNull());
        EXPECT_EQ(h.image().size(), QSize(32, 32));
        EXPECT_TRUE(h.image().hasAlphaChannel());
        EXPECT_EQ(qAlpha(h.image().pixel(31, 31)), 0);
    }
    EXPECT_EQ(assets::arrowCursor().size(), 766);
    // The arrow's tip is at column 2, row 4.
    const QImage arrow = loadPicture(assets::arrowCursor()).image();
    EXPECT_EQ(qAlpha(arrow.pixel(2, 4)), 255);
    EXPECT_EQ(qAlpha(arrow.pixel(1, 4)), 0);
    EXPECT_EQ(qAlpha(arrow.pixel(2, 3)), 0);
}

TEST(ExitCleanup, RunsExactlyOnce)
{
    int runs = 0;
    // The action refers to a local variable, so it must have run and been dropped before this test
    // returns. The second call below finds nothing left to do.
    registerExitCleanup([&runs] { ++runs; });
    runExitCleanup();
    runExitCleanup();
    EXPECT_EQ(runs, 1);
}

TEST(StatusBarTest, SixPartsWithLeftEdgesEveryFiftyPixels)
{
    testApplication();
    MainWindow m;
    // The layout places the parts only once the window is shown and its events are handled; before
    // that the positions mean nothing.
    m.show();
    QCoreApplication::processEvents();
    for (int i = 0; i < StatusBar::kParts; ++i)
        EXPECT_EQ(m.状态条1->part(i)->geometry().left(), 50 * i) << i;
    // The bar ends at 265 + 20 = 285, the window's height, and spans its full width of 365.
    EXPECT_EQ(m.状态条1->geometry(), QRect(0, 265, 365, 20));
}

TEST(PictureBoxTest, ThumbnailFillsItsBoxWithTheAspectKept)
{
    testApplication();
    MainWindow m;
    struct Case {
        QSize area;
    } cases[] = {{{20, 10}}, {{1920, 1080}}, {{10, 40}}};
    const QSize box = m.图片框_预览窗口->contentsRect().size();
    for (const auto& c : cases) {
        QImage image(c.area, QImage::Format_RGB32);
        image.fill(Qt::red);
        m.图片框_预览窗口->setPictureBytes(picture::encode(image));
        const QSize shown = m.图片框_预览窗口->pixmap().size();
        // Small pictures are enlarged as well as large ones reduced. In a box of 100 by 100, 20 by
        // 10 would become 100 by 50, and 10 by 40 would become 25 by 100.
        EXPECT_EQ(shown, c.area.scaled(box, Qt::KeepAspectRatio)) << c.area.width() << "x" << c.area.height();
    }
}

// A save killed half-way left a temporary file beside its target and the
// marker naming that folder; the start removes both, and only those.
TEST(StartupCleanup, RemovesTheTemporariesOfAnInterruptedSave)
{
    testApplication();
    FakePlatform fake;
    const QString program = fake.files.programDirectory();
    const QString videos = program + QStringLiteral("/videos");
    ASSERT_TRUE(QDir().mkpath(videos));
    auto put = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    put(videos + QStringLiteral("/out.gif"), "old gif");
    put(videos + QStringLiteral("/.out.gif.tamrow-tmp-a1B2c3"), "half a gif");
    put(program + QStringLiteral("/config.ini"), "[x]");
    put(program + QStringLiteral("/.config.ini.tamrow-tmp-Zz9Yy8"), "half a config");
    // The marker names only the videos folder, yet the configuration's temporary beside the
    // program has to go too.
    put(saveMarkerPath(program), videos.toUtf8() + '\n');

    auto state = initRecorderState(std::make_unique<SpyEncoder>());
    MainWindow main;
    AppContext app{*state, fake.services(), main};
    onMainWindowCreated(app);

    const auto entries = [](const QString& folder) {
        // Hidden is needed because the temporaries' names begin with a dot; without it, leftovers
        // would go unnoticed.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    };
    EXPECT_EQ(entries(videos), QStringList{QStringLiteral("out.gif")});
    // The exact list also shows that the marker itself is gone, so the next start has nothing to
    // repeat.
    EXPECT_EQ(entries(program), (QStringList{QStringLiteral("config.ini"), QStringLiteral("videos")}));
    releaseRecorderState(state);
}
