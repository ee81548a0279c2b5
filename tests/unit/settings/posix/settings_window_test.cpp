// The settings window's controls acting on the program state at the moment
// they are used, and the window's life from the command to its closing.
#include "settings/settings_file.h"
#include "settings_fixture.h"
#include "support/waits.h"

#include <QToolButton>
#include <gtest/gtest.h>
#include <tuple>

namespace {

using SettingsWindowTest = SettingsFixture;

// Each test changes the window's controls from inside its own event loop and compares the result
// with the recorder state that s() returns. withSettings queues the test's steps on a zero timer
// and then calls openSettings, which blocks until the window closes; the timer therefore fires
// while the window is open. Checks after withSettings see what outlived the window. Tests that
// need a saved configuration write config.ini and restart the program first, and answers of the
// file, font and message dialogs come from fake.dialogs.
TEST_F(SettingsWindowTest, OpensModalWithoutParentAndReturnsWhenClosed)
{
    withSettings([&](SettingsWindow& w) {
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.parentWidget(), nullptr);
        EXPECT_EQ(w.windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(w.时钟1->intervalMs(), 100);
        // The command again (F5 pressed once more): nothing happens.
        openSettings(*app);
        // The second command has to return at once with the same window still registered; a nested
        // window would block here, inside the first one's loop.
        EXPECT_EQ(app->settings, &w);
        int windows = 0;
        // Counting the top-level widgets also finds a second window that app->settings doesn't
        // point to.
        for (QWidget* top : QApplication::topLevelWidgets())
            windows += qobject_cast<SettingsWindow*>(top) != nullptr;
        EXPECT_EQ(windows, 1);
    });
    // After closing, the window must be gone from the application, not merely hidden, so the list
    // is searched again.
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<SettingsWindow*>(top), nullptr);
}

TEST_F(SettingsWindowTest, CloseBoxClosesLikeTheCloseButton)
{
    // QPointer turns null when its object is destroyed, which tells destruction from hiding.
    QPointer<SettingsWindow> window;
    withSettings([&](SettingsWindow& w) {
        window = &w;
        // The window object outlives close() until this body returns, as the next checks still
        // read it. Since app->settings is null by then, withSettings skips its own click on the
        // close button.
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
        // An empty name and size 0 mean that no font has been chosen; the state holds the same
        // pair until the chooser sets one.
        EXPECT_EQ(w.编辑框_文字内容->fontName(), QString());
        EXPECT_EQ(w.编辑框_文字内容->fontSize(), 0);
    });
    EXPECT_EQ(s().watermarkPosition, QStringLiteral("左上"));
    EXPECT_EQ(s().stopFrameCount, 500);
    EXPECT_EQ(s().stopSeconds, 30);
    // The flags are 0 or 1, so the sum is 0 just when all four are off.
    EXPECT_EQ(s().textWatermarkOn + s().imageWatermarkOn + s().stopByFramesOn + s().stopByTimeOn, 0);
    // Opening and closing the window without OK must not create config.ini.
    EXPECT_FALSE(QFile::exists(configPath()));
}

TEST_F(SettingsWindowTest, TicksFromTheFileApplyAtStartAndEveryClickTakesEffect)
{
    // The program reads these lines while starting, so the flags can be checked before a window
    // exists.
    restartWith({"[嵌入水印]", "选择框_文字.选中=真", "选择框_图像.选中=真", "[自动停止]", "选择框_总帧数.选中=真",
                 "选择框_总时间.选中=真"});
    struct Flag {
        // Pointers to members let one table serve both before the window opens and inside it, when
        // there is an object to apply them to.
        QCheckBox* SettingsWindow::*box;
        std::int32_t RecorderState::*flag;
    };
    const Flag ticks[] = {{&SettingsWindow::选择框_文字, &RecorderState::textWatermarkOn},
                          {&SettingsWindow::选择框_图像, &RecorderState::imageWatermarkOn},
                          {&SettingsWindow::选择框_总帧数, &RecorderState::stopByFramesOn},
                          {&SettingsWindow::选择框_总时间, &RecorderState::stopByTimeOn}};
    // No window has been opened yet: these values can only come from the start.
    for (const Flag& f : ticks)
        EXPECT_EQ(s().*f.flag, 1);
    withSettings([&](SettingsWindow& w) {
        for (const Flag& f : ticks) {
            const std::string name = (w.*f.box)->objectName().toStdString();
            EXPECT_TRUE((w.*f.box)->isChecked()) << name;
            (w.*f.box)->click(); // unticks
            EXPECT_EQ(s().*f.flag, 0) << name;
            (w.*f.box)->click(); // ticks again
            EXPECT_EQ(s().*f.flag, 1) << name;
        }
    });
}

TEST_F(SettingsWindowTest, EveryPositionEntrySetsItsTextAndReopeningKeepsIt)
{
    // The order matters, because entries[i] is compared with the result of choosing index i.
    const char* entries[] = {"左上", "左下", "右上", "右下", "居中"};
    EXPECT_EQ(s().watermarkPosition, QStringLiteral("左上")); // from the start
    int previous = 0;
    // Every round ends on a different entry, and the next one must open on it. The first opens at
    // 0 and ends at 4 (居中), the second opens at 4 and ends at 3 (右下), and so on down to 1.
    for (int last = 4; last >= 1; --last) {
        withSettings([&](SettingsWindow& w) {
            EXPECT_EQ(w.组合框_水印位置->currentIndex(), previous);
            EXPECT_EQ(s().watermarkPosition, QString::fromUtf8(entries[previous]));
            for (int i = 0; i <= last; ++i) {
                w.组合框_水印位置->setCurrentIndex(i);
                EXPECT_EQ(s().watermarkPosition, QString::fromUtf8(entries[i]));
            }
            // Index -1 is Qt's "nothing selected", with an empty current text. A handler that
            // copied the text unchecked would blank the position.
            w.组合框_水印位置->setCurrentIndex(-1); // no entry: nothing changes
            EXPECT_EQ(s().watermarkPosition, QString::fromUtf8(entries[last]));
        });
        EXPECT_EQ(s().watermarkPosition, QString::fromUtf8(entries[last])); // kept after closing
        previous = last;
    }
}

TEST_F(SettingsWindowTest, TextBoxesSetTheStateOnEveryChange)
{
    withSettings([&](SettingsWindow& w) {
        w.编辑框_文字内容->setPlainText(QStringLiteral("水印\n第二行"));
        EXPECT_EQ(s().watermarkText, QStringLiteral("水印\n第二行"));
        // setPlainText leaves the cursor at the start, so without this move the "!" would land
        // before the first line.
        w.编辑框_文字内容->moveCursor(QTextCursor::End);
        w.编辑框_文字内容->insertPlainText(QStringLiteral("!"));
        EXPECT_EQ(s().watermarkText, QStringLiteral("水印\n第二行!"));
        w.编辑框_图像位置->setText(QStringLiteral("/图/logo.ico"));
        EXPECT_EQ(s().watermarkImagePath, QStringLiteral("/图/logo.ico"));
        // Emptying the box counts as a change too; the old path must not stay in the state.
        w.编辑框_图像位置->clear();
        EXPECT_TRUE(s().watermarkImagePath.isEmpty());
    });
}

TEST_F(SettingsWindowTest, AutoStopFollowsEveryChangeOfItsBoxes)
{
    // The last four fields are the state expected after the window has closed, starting from the
    // defaults 500 and 30 with both boxes unticked.
    struct Case {
        const char* name;
        std::function<void(SettingsWindow&)> actions;
        int framesOn, frameCount, timeOn, seconds;
    };
    const Case cases[] = {
        {"OnlyTheTimeBoxTicked", [](SettingsWindow& w) { w.选择框_总时间->click(); }, 0, 500, 1, 30},
        {"TimeTickedThenFramesClickedTwice",
         [](SettingsWindow& w) {
             // The time is typed before its box is ticked and still counts. Two clicks on the
             // frames box leave it unticked, with 500 untouched.
             w.编辑框_总时间->setText(QStringLiteral("12"));
             w.选择框_总时间->click();
             w.选择框_总帧数->click();
             w.选择框_总帧数->click();
         },
         0, 500, 1, 12},
        {"CountTypedAfterTheTickApplies",
         [](SettingsWindow& w) {
             w.选择框_总帧数->click();
             // Selecting first makes insert replace the 500; otherwise the digits would be added
             // to it.
             w.编辑框_总帧数->selectAll();
             w.编辑框_总帧数->insert(QStringLiteral("120")); // as typed over the selection
         },
         1, 120, 0, 30},
        {"SpinnerStepsApply",
         [](SettingsWindow& w) {
             w.选择框_总时间->click();
             // One step down gives 29 seconds and 499 frames. The frames box is not ticked, yet
             // its count follows the spinner.
             w.调节钮_总时间->downButton()->click();
             w.调节钮_总帧数->downButton()->click();
         },
         0, 499, 1, 29},
        {"UntickedCountsStillFollowTheirBoxes",
         [](SettingsWindow& w) {
             // The counts change once while unticked (7 and 8) and once while ticked (70 and 80).
             // The final clicks untick both boxes, and the last counts typed remain.
             w.编辑框_总帧数->setText(QStringLiteral("7"));
             w.编辑框_总时间->setText(QStringLiteral("8"));
             w.选择框_总时间->click();
             w.选择框_总帧数->click();
             w.编辑框_总帧数->setText(QStringLiteral("70"));
             w.编辑框_总时间->setText(QStringLiteral("80"));
             w.选择框_总时间->click();
             w.选择框_总帧数->click();
         },
         0, 70, 0, 80},
        {"NoNumberGivesZero",
         [](SettingsWindow& w) {
             // Text that is not wholly a number gives 0, not the leading 12, and so does an empty
             // box. The ticks stay on regardless.
             w.编辑框_总帧数->setText(QStringLiteral("12abc"));
             w.编辑框_总时间->setText(QString());
             w.选择框_总时间->click();
             w.选择框_总帧数->click();
         },
         1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        // The state survives closing the window, so each case needs a fresh program. No case
        // presses OK, so no config.ini carries over either.
        restart();
        withSettings([&](SettingsWindow& w) {
            c.actions(w);
            // This compares the controls with the state while both exist; the numbers below are
            // checked once the window is gone.
            expectStateShows(w, c.name);
        });
        EXPECT_EQ(s().stopByFramesOn, c.framesOn) << c.name;
        EXPECT_EQ(s().stopFrameCount, c.frameCount) << c.name;
        EXPECT_EQ(s().stopByTimeOn, c.timeOn) << c.name;
        EXPECT_EQ(s().stopSeconds, c.seconds) << c.name;
    }
}

TEST_F(SettingsWindowTest, ReopeningShowsWhatIsInEffectAndChangesNothing)
{
    // The file's counts differ from both the defaults and the values typed later, so each check
    // shows which source was used.
    restartWith({"[自动停止]", "选择框_总帧数.选中=真", "编辑框_总帧数.内容=80", "编辑框_总时间.内容=9"});
    fake.dialogs.fontResult = FontChoice{.faceName = QStringLiteral("黑体"),
                                         .size = 15,
                                         .bold = true,
                                         .italic = true,
                                         .underline = true,
                                         .strikeOut = true,
                                         .colour = 255};
    withSettings([&](SettingsWindow& w) {
        expectStateShows(w, "opened");
        w.编辑框_总帧数->setText(QStringLiteral("900"));
        w.编辑框_总时间->setText(QStringLiteral("45"));
        w.选择框_总时间->click();
        w.选择框_图像->click();
        w.编辑框_图像位置->setText(QStringLiteral("/标志.png"));
        w.编辑框_文字内容->setPlainText(QStringLiteral("甲\n乙"));
        w.按钮_字体->click();
        w.组合框_水印位置->setCurrentIndex(4);
        expectStateShows(w, "changed");
    }); // closed without OK: the file keeps the old counts
    // make_tuple copies the values, so a result is a snapshot that later changes to the state
    // cannot alter. Both the typed text and the number of each count are included.
    auto settingsOf = [](const RecorderState& st) {
        return std::make_tuple(st.textWatermarkOn, st.imageWatermarkOn, st.stopByFramesOn, st.stopByTimeOn,
                               st.watermarkImagePath, st.watermarkText, st.watermarkFontName, st.watermarkFontSize,
                               st.watermarkTextColour, st.watermarkFontBold, st.watermarkFontItalic,
                               st.watermarkFontUnderline, st.watermarkFontStrikeOut, st.stopFrameCountText,
                               st.stopFrameCount, st.stopSecondsText, st.stopSeconds, st.watermarkPosition);
    };
    const auto inEffect = settingsOf(s());
    withSettings([&](SettingsWindow& w) {
        // Filling the controls from the state may set off their change handlers; none of them may
        // write back something different.
        EXPECT_EQ(settingsOf(s()), inEffect);
        expectStateShows(w, "reopened");
        // 900 was never saved and the file still says 80, so the window must fill itself from the
        // state, not from the file.
        EXPECT_EQ(w.编辑框_总帧数->text(), QStringLiteral("900"));
        EXPECT_EQ(w.组合框_水印位置->currentText(), QStringLiteral("居中"));
        EXPECT_TRUE(w.编辑框_文字内容->fontItalic());
        // The timer's signal is sent by hand, so the test needn't wait 100 ms to see that a tick
        // leaves the settings alone.
        tick(w);
        EXPECT_EQ(settingsOf(s()), inEffect);
    });
    EXPECT_EQ(settingsOf(s()), inEffect);
    EXPECT_EQ(s().stopFrameCount, 900);
    EXPECT_EQ(s().stopSeconds, 45);
    EXPECT_EQ(s().watermarkFontItalic, 1);
}

TEST_F(SettingsWindowTest, ImageChooserPutsTheChosenPathIntoTheBoxAndTheState)
{
    // One answer for each click: a path first, then no value, which stands for cancelling.
    fake.dialogs.openAnswers = {QStringLiteral("/home/u/标志.jpg"), std::nullopt};
    withSettings([&](SettingsWindow& w) {
        w.按钮_选择->click();
        EXPECT_EQ(w.编辑框_图像位置->text(), QStringLiteral("/home/u/标志.jpg"));
        EXPECT_EQ(s().watermarkImagePath, QStringLiteral("/home/u/标志.jpg"));
        w.按钮_选择->click(); // cancelled
        EXPECT_EQ(w.编辑框_图像位置->text(), QStringLiteral("/home/u/标志.jpg"));
        EXPECT_EQ(s().watermarkImagePath, QStringLiteral("/home/u/标志.jpg"));
    });
    // Comparing the whole list checks both the number of calls and the filter passed each time,
    // including the cancelled one.
    EXPECT_EQ(
        fake.dialogs.openFilters,
        std::vector<QString>(
            2, QStringLiteral("JPG文件(*.jpg)|*.jpg|PNG文件(*.png)|*.png|ICO文件(*.ico)|*.ico|所有文件(*.*)|*.*")));
}

TEST_F(SettingsWindowTest, ChosenFontWithItsStylesTakesEffectAtOnce)
{
    fake.dialogs.fontResult = FontChoice{.faceName = QStringLiteral("WenQuanYi Micro Hei"),
                                         .size = 18,
                                         .bold = true,
                                         .italic = true,
                                         .underline = true,
                                         .strikeOut = true,
                                         .colour = 0x0000FF00};
    withSettings([&](SettingsWindow& w) {
        w.按钮_字体->click();
        WatermarkTextBox& box = *w.编辑框_文字内容;
        EXPECT_EQ(box.fontName(), QStringLiteral("WenQuanYi Micro Hei"));
        EXPECT_EQ(box.fontSize(), 18);
        EXPECT_TRUE(box.fontBold() && box.fontItalic() && box.fontUnderline() && box.fontStrikeOut());
        // The getters above report what the box was told; these look at the font it really draws
        // with.
        EXPECT_TRUE(box.font().italic() && box.font().underline() && box.font().strikeOut());
        EXPECT_EQ(box.textColour(), 0x0000FF00);
        expectStateShows(w, "chosen"); // no need to wait for the timer
        tick(w);
        expectStateShows(w, "ticked");
    });
    EXPECT_EQ(fake.dialogs.fontCalls, 1);
    EXPECT_EQ(s().watermarkFontName, QStringLiteral("WenQuanYi Micro Hei"));
    EXPECT_EQ(s().watermarkFontSize, 18);
    // Each flag adds 1, so 4 means that all the styles reached the state.
    EXPECT_EQ(s().watermarkFontBold + s().watermarkFontItalic + s().watermarkFontUnderline + s().watermarkFontStrikeOut,
              4);
    EXPECT_EQ(s().watermarkTextColour, 0x0000FF00);
}

// A platform chooser that, cancelled, reports what it holds from an earlier
// use elsewhere.
class RememberingDialogs : public FakeDialogs {
public:
    // The caller's choice is overwritten although the result is false, so a caller must look at
    // the result before it uses the values.
    bool chooseFont(FontChoice& current) override
    {
        ++fontCalls;
        current = FontChoice{
            .faceName = QStringLiteral("Elsewhere"), .size = 99, .bold = true, .italic = true, .colour = 12345};
        return false;
    }
};

TEST_F(SettingsWindowTest, CancelledFontChooserChangesNothing)
{
    restartWith({"[嵌入水印]", "编辑框_文字内容.字体.字体名称=宋体", "编辑框_文字内容.字体.字体大小=12",
                 "编辑框_文字内容.文本颜色=255"});
    RememberingDialogs remembering;
    // The first chooser leaves cancelling to fontConfirms, the second always cancels and also
    // fills in foreign values. The cast gives both list elements the same pointer type, which the
    // loop needs.
    for (FakeDialogs* dialogs : {&fake.dialogs, static_cast<FakeDialogs*>(&remembering)}) {
        fake.dialogs.fontConfirms = false;
        app->platform.dialogs = dialogs;
        withSettings([&](SettingsWindow& w) {
            w.按钮_字体->click();
            // A tick after the cancelled choice must not bring the foreign font into the box or
            // the state.
            tick(w);
            EXPECT_EQ(w.编辑框_文字内容->fontName(), QStringLiteral("宋体"));
            EXPECT_EQ(w.编辑框_文字内容->fontSize(), 12);
            EXPECT_EQ(w.编辑框_文字内容->textColour(), 255);
            EXPECT_FALSE(w.编辑框_文字内容->fontBold());
            EXPECT_FALSE(w.编辑框_文字内容->fontItalic());
        });
        // Exactly one call proves that the button did reach the chooser, so the unchanged font
        // isn't due to a click without effect.
        EXPECT_EQ(dialogs->fontCalls, 1);
        EXPECT_EQ(s().watermarkFontName, QStringLiteral("宋体"));
        EXPECT_EQ(s().watermarkFontSize, 12);
        EXPECT_EQ(s().watermarkTextColour, 255);
        EXPECT_EQ(s().watermarkFontBold + s().watermarkFontItalic, 0);
    }
}

TEST_F(SettingsWindowTest, CloseWithoutOkKeepsTheStateAndTheFile)
{
    // There is no restart here: the running program has not loaded this text, and the file only
    // serves to show any later write.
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
    // Equal bytes alone would miss a write that puts back the same content; the recorded calls
    // would show it.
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
    // RecordingProfile notes one line per key even when the keys are written in one batch, and its
    // list was cleared after the start. Each OK must therefore write every setting and hot key
    // once.
    EXPECT_EQ(profile.writes().size(), 2 * (kSettingCount + kHotkeyCount));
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
    QObject::connect(w().时钟_等待, &IntervalTimer::tick, [&] { ++ticks; });
    bool tickedInside = false;
    // The ticks are awaited inside the window's modal loop, so a main timer stopped or blocked by
    // that loop would leave tickedInside false.
    withSettings([&](SettingsWindow&) { tickedInside = testwait::pumpUntil([&] { return ticks >= 1; }); });
    EXPECT_TRUE(tickedInside); // the main window's 100 ms timer ticked inside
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
        // route() doesn't return until the window closes, so the checks and the closing click must
        // be queued before it. withSettings can't serve here, as it opens the window by calling
        // openSettings itself.
        QTimer::singleShot(0, main.get(), [&] {
            SettingsWindow* window = app->settings;
            opened = window != nullptr;
            fake.hotkeys.press(0, 116); // once more while it is open
            EXPECT_EQ(app->settings, window);
            // If the route opened nothing, the test fails on the opened flag below instead of
            // using a null pointer.
            if (window)
                window->按钮_取消->click();
        });
        route();
        EXPECT_TRUE(opened);
        EXPECT_EQ(app->settings, nullptr);
        settle();
    }
}

} // namespace
