// The settings window's controls acting on the program state at the moment
// they are used, and the window's life from the command to its closing.
#include "settings_fixture.h"

#include <gtest/gtest.h>

namespace {

using SettingsWindowTest = SettingsFixture;

// Drives the settings window through its real controls and compares them with the program state
// behind s(), both while the window is open and after it has closed. Most tests hand withSettings
// a lambda that receives the open window; when the call returns the window is gone, but the state
// it set remains. Values to be read at opening go into the file through writeConfig beforehand,
// and dialog answers are scripted in fake.dialogs. Most edits reach the state at once, while the
// font needs tick(w) and the auto-stop values need a click on the frame box.
TEST_F(SettingsWindowTest, OpensModalWithoutParentAndReturnsWhenClosed)
{
    withSettings([&](SettingsWindow& w) {
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.parentWidget(), nullptr);
        EXPECT_EQ(w.windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(w.时钟1->intervalMs(), 100);
        // The command again (F5 pressed once more): nothing happens.
        openSettings(*app);
        EXPECT_EQ(app->settings, &w);
        // Counting the top-level widgets also finds a second window that app->settings does not
        // point to.
        int windows = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            windows += qobject_cast<SettingsWindow*>(top) != nullptr;
        EXPECT_EQ(windows, 1);
    });
    // topLevelWidgets() lists hidden widgets too, so this proves the window was destroyed and not
    // merely hidden.
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<SettingsWindow*>(top), nullptr);
}

TEST_F(SettingsWindowTest, CloseBoxClosesLikeTheCloseButton)
{
    // A QPointer turns null when its object is destroyed, so it can still be asked after
    // withSettings returns, when a plain pointer would dangle.
    QPointer<SettingsWindow> window;
    withSettings([&](SettingsWindow& w) {
        window = &w;
        // Closing must not destroy the window on the spot: the lines below still read w. Its
        // destruction is checked only after withSettings has returned.
        w.close();
        EXPECT_EQ(app->settings, nullptr);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.时钟1->intervalMs(), 0);
    });
    EXPECT_TRUE(window.isNull());
}

TEST_F(SettingsWindowTest, FirstOpeningWithoutAFileShowsTheDefaults)
{
    withSettings([&](SettingsWindow& w) {
        for (QCheckBox* box : {w.选择框_文字, w.选择框_图像, w.选择框_总帧数, w.选择框_总时间})
            EXPECT_FALSE(box->isChecked());
        EXPECT_TRUE(w.编辑框_图像位置->text().isEmpty());
        EXPECT_TRUE(w.编辑框_文字内容->toPlainText().isEmpty());
        EXPECT_EQ(w.编辑框_总帧数->text(), QStringLiteral("500"));
        EXPECT_EQ(w.编辑框_总时间->text(), QStringLiteral("30"));
        EXPECT_EQ(w.编辑框_文字内容->fontName(), QString());
        EXPECT_EQ(w.编辑框_文字内容->fontSize(), 0);
    });
    EXPECT_EQ(s().watermarkPosition, QStringLiteral("左上"));
    EXPECT_EQ(s().stopFrameCount, 500);
    EXPECT_EQ(s().stopSeconds, 30);
    // The flags are integers of 0 or 1, so a sum of 0 means that all four are off.
    EXPECT_EQ(s().textWatermarkOn + s().imageWatermarkOn + s().stopByFramesOn + s().stopByTimeOn, 0);
    // Opening and closing alone must not create the file.
    EXPECT_FALSE(QFile::exists(configPath()));
}

TEST_F(SettingsWindowTest, TicksFromTheFileRaiseNoClick)
{
    writeConfig({"[嵌入水印]", "选择框_文字.选中=真", "选择框_图像.选中=真", "[自动停止]", "选择框_总帧数.选中=真",
                 "选择框_总时间.选中=真"});
    struct Flag {
        QCheckBox* SettingsWindow::*box;
        std::int32_t RecorderState::*flag;
    };
    // The time box is left out because a click on it alone does not change stopByTimeOn; the
    // auto-stop cases below cover it.
    const Flag clickable[] = {{&SettingsWindow::选择框_文字, &RecorderState::textWatermarkOn},
                              {&SettingsWindow::选择框_图像, &RecorderState::imageWatermarkOn},
                              {&SettingsWindow::选择框_总帧数, &RecorderState::stopByFramesOn}};
    withSettings([&](SettingsWindow& w) {
        for (QCheckBox* box : {w.选择框_文字, w.选择框_图像, w.选择框_总帧数, w.选择框_总时间})
            EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
        // Ticks read from the file show in the boxes but leave the flags at 0, so box and state
        // disagree until the user clicks. That is why the first click below, which unticks, still
        // finds 0, and only the second one gives 1.
        EXPECT_EQ(s().textWatermarkOn + s().imageWatermarkOn + s().stopByFramesOn + s().stopByTimeOn, 0);
        for (const Flag& f : clickable) {
            (w.*f.box)->click();  // unticks
            EXPECT_EQ(s().*f.flag, 0) << (w.*f.box)->objectName().toStdString();
            (w.*f.box)->click();  // ticks again
            EXPECT_EQ(s().*f.flag, 1) << (w.*f.box)->objectName().toStdString();
        }
    });
}

TEST_F(SettingsWindowTest, EveryPositionEntrySetsItsTextAndEveryOpeningStartsAtTopLeft)
{
    const char* entries[] = {"左上", "左下", "右上", "右下", "居中"};
    // Each round leaves the state on entries[last], so the next opening has to bring it back to
    // the first entry: the rounds for 3, 2 and 1 start from 居中, 右下 and 右上. A round with last = 0
    // would prove nothing, since the state would already be 左上.
    for (int last = 4; last >= 1; --last) {
        withSettings([&](SettingsWindow& w) {
            EXPECT_EQ(s().watermarkPosition, QStringLiteral("左上"));
            for (int i = 0; i <= last; ++i) {
                w.组合框_水印位置->setCurrentIndex(i);
                EXPECT_EQ(s().watermarkPosition, QString::fromUtf8(entries[i]));
            }
            w.组合框_水印位置->setCurrentIndex(-1);  // no entry: nothing changes
            EXPECT_EQ(s().watermarkPosition, QString::fromUtf8(entries[last]));
        });
        EXPECT_EQ(s().watermarkPosition, QString::fromUtf8(entries[last]));  // kept after closing
    }
}

TEST_F(SettingsWindowTest, TextBoxesSetTheStateOnEveryChange)
{
    withSettings([&](SettingsWindow& w) {
        w.编辑框_文字内容->setPlainText(QStringLiteral("水印\n第二行"));
        EXPECT_EQ(s().watermarkText, QStringLiteral("水印\n第二行"));
        // setPlainText leaves the cursor at the start; without this move the "!" would land in
        // front of the text.
        w.编辑框_文字内容->moveCursor(QTextCursor::End);
        w.编辑框_文字内容->insertPlainText(QStringLiteral("!"));
        EXPECT_EQ(s().watermarkText, QStringLiteral("水印\n第二行!"));
        w.编辑框_图像位置->setText(QStringLiteral("/图/logo.ico"));
        EXPECT_EQ(s().watermarkImagePath, QStringLiteral("/图/logo.ico"));
        w.编辑框_图像位置->clear();
        EXPECT_TRUE(s().watermarkImagePath.isEmpty());
    });
}

TEST_F(SettingsWindowTest, AutoStopFollowsTheBoxesOnlyAtAClickOnTheFrameBox)
{
    // The four numbers are the state expected after the window has closed: frame flag, frame
    // count, time flag, seconds.
    struct Case {
        const char* name;
        std::function<void(SettingsWindow&)> actions;
        int framesOn, frameCount, timeOn, seconds;
    };
    const Case cases[] = {
        {"OnlyTheTimeBoxTicked", [](SettingsWindow& w) { w.选择框_总时间->click(); }, 0, 500, 0, 30},
        {"TimeTickedThenFramesClickedTwice",
         [](SettingsWindow& w) {
             w.编辑框_总时间->setText(QStringLiteral("12"));
             w.选择框_总时间->click();
             // Ticking the frame box also takes over the time box: the time flag becomes 1 and the
             // seconds 12.
             w.选择框_总帧数->click();
             // Unticks the frame box. The time box is still ticked, so the time flag stays 1 while
             // the frame flag falls to 0.
             w.选择框_总帧数->click();
         },
         0, 500, 1, 12},
        {"CountEditedAfterTheTickWaitsForTheNextClick",
         [](SettingsWindow& w) {
             w.选择框_总帧数->click();
             w.编辑框_总帧数->setText(QStringLiteral("120"));
         },
         1, 500, 0, 30},
        {"TheNextClicksTakeTheEditedCount",
         [](SettingsWindow& w) {
             w.选择框_总帧数->click();
             w.编辑框_总帧数->setText(QStringLiteral("120"));
             // This click unticks and does not read the count; the next one ticks again and takes
             // the 120.
             w.选择框_总帧数->click();
             w.选择框_总帧数->click();
         },
         1, 120, 0, 30},
        {"UntickingKeepsTheCounts",
         [](SettingsWindow& w) {
             w.编辑框_总帧数->setText(QStringLiteral("7"));
             w.编辑框_总时间->setText(QStringLiteral("8"));
             w.选择框_总时间->click();
             w.选择框_总帧数->click();
             // These edits come after the tick that took 7 and 8. The unticking clicks below do
             // not read the boxes, so 70 and 80 never reach the state.
             w.编辑框_总帧数->setText(QStringLiteral("70"));
             w.编辑框_总时间->setText(QStringLiteral("80"));
             w.选择框_总时间->click();
             // This click clears both flags: the time box was unticked just before, but the state
             // learns of it only here.
             w.选择框_总帧数->click();
         },
         0, 7, 0, 8},
        {"NoNumberGivesZero",
         [](SettingsWindow& w) {
             // A number followed by letters counts as no number: the result is 0, not 12. The
             // flags are still set to 1.
             w.编辑框_总帧数->setText(QStringLiteral("12abc"));
             w.编辑框_总时间->setText(QString());
             w.选择框_总时间->click();
             w.选择框_总帧数->click();
         },
         1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        // The cases share one program state and the flags outlive each window, so they are cleared
        // by hand. The counts need no reset, as opening puts them back to 500 and 30.
        s().stopByFramesOn = s().stopByTimeOn = 0;
        withSettings(c.actions);
        EXPECT_EQ(s().stopByFramesOn, c.framesOn) << c.name;
        EXPECT_EQ(s().stopFrameCount, c.frameCount) << c.name;
        EXPECT_EQ(s().stopByTimeOn, c.timeOn) << c.name;
        EXPECT_EQ(s().stopSeconds, c.seconds) << c.name;
    }
}

TEST_F(SettingsWindowTest, ReopeningWhileTheFrameLimitIsOnResetsTheCountTo500)
{
    writeConfig({"[自动停止]", "选择框_总帧数.选中=真", "编辑框_总帧数.内容=80", "编辑框_总时间.内容=9"});
    withSettings([&](SettingsWindow& w) {
        w.选择框_总帧数->click();  // the file's tick: this click unticks
        w.选择框_总帧数->click();
        EXPECT_EQ(s().stopFrameCount, 80);
    });
    // The second opening only tests something if the limit is still on from the first.
    ASSERT_EQ(s().stopByFramesOn, 1);
    withSettings([&](SettingsWindow& w) {
        // The state goes back to 500 and 30 while the boxes show the file's 80 and 9. The limit
        // stays on, so 500 is the count in force until a click ticks the frame box again.
        EXPECT_EQ(s().stopFrameCount, 500);
        EXPECT_EQ(s().stopSeconds, 30);
        EXPECT_EQ(s().stopByFramesOn, 1);
        EXPECT_EQ(w.编辑框_总帧数->text(), QStringLiteral("80"));
        EXPECT_EQ(w.编辑框_总时间->text(), QStringLiteral("9"));
    });
}

TEST_F(SettingsWindowTest, ImageChooserPutsTheChosenPathIntoTheBoxAndTheState)
{
    // The answers are used in order, one per click; nullopt stands for a cancelled chooser.
    fake.dialogs.openAnswers = {QStringLiteral("/home/u/标志.jpg"), std::nullopt};
    withSettings([&](SettingsWindow& w) {
        w.按钮_选择->click();
        EXPECT_EQ(w.编辑框_图像位置->text(), QStringLiteral("/home/u/标志.jpg"));
        EXPECT_EQ(s().watermarkImagePath, QStringLiteral("/home/u/标志.jpg"));
        w.按钮_选择->click();  // cancelled
        EXPECT_EQ(w.编辑框_图像位置->text(), QStringLiteral("/home/u/标志.jpg"));
        EXPECT_EQ(s().watermarkImagePath, QStringLiteral("/home/u/标志.jpg"));
    });
    // The cancelled call is recorded too, hence two equal filters.
    EXPECT_EQ(fake.dialogs.openFilters,
              std::vector<QString>(2, QStringLiteral("JPG文件(*.jpg)|*.jpg|PNG文件(*.png)|*.png|ICO文件(*.ico)|*.ico|所有文件(*.*)|*.*")));
}

TEST_F(SettingsWindowTest, FontChooserSetsTheBoxAndTheTimerCarriesItIntoTheState)
{
    fake.dialogs.fontResult = FontChoice{QStringLiteral("WenQuanYi Micro Hei"), 18, true, 0x0000FF00};
    withSettings([&](SettingsWindow& w) {
        // A tick before any font is chosen carries the box's empty font name, so the state stays
        // empty.
        tick(w);
        EXPECT_EQ(s().watermarkFontName, QString());
        w.按钮_字体->click();
        WatermarkTextBox& box = *w.编辑框_文字内容;
        EXPECT_EQ(box.fontName(), QStringLiteral("WenQuanYi Micro Hei"));
        EXPECT_EQ(box.fontSize(), 18);
        EXPECT_TRUE(box.fontBold());
        EXPECT_EQ(box.textColour(), 0x0000FF00);
        EXPECT_EQ(s().watermarkFontSize, 0);  // not before the next tick
        tick(w);
    });
    EXPECT_EQ(fake.dialogs.fontCalls, 1);
    EXPECT_EQ(s().watermarkFontName, QStringLiteral("WenQuanYi Micro Hei"));
    EXPECT_EQ(s().watermarkFontSize, 18);
    EXPECT_EQ(s().watermarkFontBold, 1);
    EXPECT_EQ(s().watermarkTextColour, 0x0000FF00);
}

// A platform chooser that, cancelled, reports what it holds from an earlier
// use elsewhere.
class RememberingDialogs : public FakeDialogs {
public:
    // Writes into `current` and still returns false, so a caller that ignores the result, or
    // passes its live font in, would pick up the foreign values.
    bool chooseFont(FontChoice& current) override
    {
        ++fontCalls;
        // All four values differ from those the test below expects, so a leak of any single one
        // shows.
        current = FontChoice{QStringLiteral("Elsewhere"), 99, true, 12345};
        return false;
    }
};

TEST_F(SettingsWindowTest, CancelledFontChooserChangesNothing)
{
    writeConfig({"[嵌入水印]", "编辑框_文字内容.字体.字体名称=宋体", "编辑框_文字内容.字体.字体大小=12",
                 "编辑框_文字内容.文本颜色=255"});
    RememberingDialogs remembering;
    // The cast gives both list elements the same pointer type, which the braced list needs to
    // deduce its own.
    for (FakeDialogs* dialogs : {&fake.dialogs, static_cast<FakeDialogs*>(&remembering)}) {
        // Makes the plain fake cancel; RememberingDialogs returns false by itself.
        fake.dialogs.fontConfirms = false;
        app->platform.dialogs = dialogs;
        withSettings([&](SettingsWindow& w) {
            w.按钮_字体->click();
            tick(w);
            EXPECT_EQ(w.编辑框_文字内容->fontName(), QStringLiteral("宋体"));
            EXPECT_EQ(w.编辑框_文字内容->fontSize(), 12);
            EXPECT_EQ(w.编辑框_文字内容->textColour(), 255);
            EXPECT_FALSE(w.编辑框_文字内容->fontBold());
        });
        // Shows that the chooser really ran; otherwise the unchanged values would prove nothing.
        // Each dialogs object has its own counter, so 1 is right in both rounds.
        EXPECT_EQ(dialogs->fontCalls, 1);
        EXPECT_EQ(s().watermarkFontName, QStringLiteral("宋体"));
        EXPECT_EQ(s().watermarkFontSize, 12);
        EXPECT_EQ(s().watermarkTextColour, 255);
        EXPECT_EQ(s().watermarkFontBold, 0);
    }
}

TEST_F(SettingsWindowTest, FileValuesReachTheStateThroughTheControlsOwnEvents)
{
    writeConfig({"[嵌入水印]", "编辑框_图像位置.内容=/a.ico", "编辑框_文字内容.内容=标记",
                 "编辑框_文字内容.字体.字体名称=黑体", "编辑框_文字内容.字体.字体大小=20",
                 "编辑框_文字内容.文本颜色=65280"});
    withSettings([&](SettingsWindow& w) {
        // The boxes' change events ran while the file was read.
        EXPECT_EQ(s().watermarkImagePath, QStringLiteral("/a.ico"));
        EXPECT_EQ(s().watermarkText, QStringLiteral("标记"));
        // The font waits for the timer.
        EXPECT_EQ(s().watermarkFontName, QString());
        // The timer copies name, size and colour from the box into the state, the same path a font
        // picked in the chooser takes.
        tick(w);
        EXPECT_EQ(s().watermarkFontName, QStringLiteral("黑体"));
        EXPECT_EQ(s().watermarkFontSize, 20);
        EXPECT_EQ(s().watermarkTextColour, 65280);
    });
}

TEST_F(SettingsWindowTest, CloseWithoutOkKeepsTheStateAndTheFile)
{
    writeConfig({"[嵌入水印]", "编辑框_文字内容.内容=旧"});
    const QByteArray before = config();
    withSettings([&](SettingsWindow& w) {
        w.选择框_文字->click();
        w.编辑框_文字内容->setPlainText(QStringLiteral("新"));
        w.组合框_水印位置->setCurrentIndex(3);
    });
    EXPECT_EQ(s().textWatermarkOn, 1);
    EXPECT_EQ(s().watermarkText, QStringLiteral("新"));
    EXPECT_EQ(s().watermarkPosition, QStringLiteral("右下"));
    EXPECT_EQ(config(), before);
    // Equal bytes could also come from rewriting the same content; the empty list of writes rules
    // that out.
    EXPECT_TRUE(profile.writes().isEmpty());
}

TEST_F(SettingsWindowTest, OkTwiceWritesTwiceAndStaysOpen)
{
    withSettings([&](SettingsWindow& w) {
        w.按钮_确定->click();
        EXPECT_EQ(app->settings, &w);
        w.按钮_确定->click();
        EXPECT_EQ(app->settings, &w);
        EXPECT_TRUE(w.isVisible());
    });
    // Eleven writes for each of the two clicks: the second one writes everything again although
    // nothing changed.
    EXPECT_EQ(profile.writes().size(), 22);
    // With an empty list the loop below would pass without checking anything.
    ASSERT_EQ(fake.dialogs.messages.size(), 2u);
    for (const auto& shown : fake.dialogs.messages) {
        EXPECT_EQ(shown.text, QStringLiteral("已保存选项!"));
        EXPECT_EQ(shown.title, QString());
        EXPECT_EQ(shown.buttons, msgbox::Buttons::Ok);
    }
}

TEST_F(SettingsWindowTest, HotKeysAndTimersGoOnWhileTheWindowIsOpen)
{
    int ticks = 0;
    // w() is the main window of the fixture, not the settings window that other lambdas name w.
    QObject::connect(w().时钟_等待, &IntervalTimer::tick, [&] { ++ticks; });
    withSettings([&](SettingsWindow&) {
        // Keeps events running for 250 ms inside the open settings window. That leaves room for
        // about two ticks of 100 ms; only one is demanded, so a slow machine does not fail the
        // test.
        QEventLoop wait;
        QTimer::singleShot(250, &wait, &QEventLoop::quit);
        wait.exec();
    });
    EXPECT_GE(ticks, 1);  // the main window's 100 ms timer ticked inside
}

} // namespace

namespace {

TEST_F(SettingsWindowTest, F5TheButtonAndTheMenuItemOpenTheWindowAndF5AgainDoesNothing)
{
    const std::function<void()> routes[] = {
        [&] { fake.hotkeys.press(0, 116); },
        [&] { w().按钮_高级->click(); },
        [&] { w().菜单_高级->trigger(); },
    };
    for (const auto& route : routes) {
        bool opened = false;
        // A route returns only once the window is closed, so the check and the click that closes
        // it must be queued beforehand; they run from the event loop while the window is open.
        QTimer::singleShot(0, main.get(), [&] {
            SettingsWindow* window = app->settings;
            opened = window != nullptr;
            fake.hotkeys.press(0, 116);  // once more while it is open
            EXPECT_EQ(app->settings, window);
            if (window)
                window->按钮_取消->click();
        });
        route();
        // Stays false if the route returned without opening a window.
        EXPECT_TRUE(opened);
        EXPECT_EQ(app->settings, nullptr);
        settle();
    }
}

} // namespace
