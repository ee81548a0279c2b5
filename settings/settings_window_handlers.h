// The advanced settings window's behaviour. Every handler works on the open
// window (app.settings) and does nothing while none is open.
#pragma once

struct AppContext;

// Loads the settings window as a modal window with no parent and returns
// when it has been closed. Does nothing while one is already open.
void openSettings(AppContext& app);

// Created: the controls show the settings in effect (those of the settings
// file from start-up, and every change made since), so opening the window
// changes nothing.
void loadSettings(AppContext& app);

// A change of either automatic-stop tick or count: both automatic stops from
// their boxes.
void refreshAutoStop(AppContext& app);

// Click on OK: writes the settings to the settings file and says so.
void saveSettings(AppContext& app);

// The close button and the close box: destroys the window.
void closeSettings(AppContext& app);

void onTextWatermarkToggled(AppContext& app);
void onImageWatermarkToggled(AppContext& app);
void onWatermarkTextChanged(AppContext& app);
void onImagePathChanged(AppContext& app);
void onPositionSelected(AppContext& app, int index);
// The countdown's seconds into the state, in effect from the next start.
void onCountdownChanged(AppContext& app);
void chooseWatermarkFont(AppContext& app);
void chooseWatermarkImage(AppContext& app);
// The text box's font, styles and colour into the state: at each tick of the
// window's timer and as soon as the font chooser closed.
void onSettingsTimerTick(AppContext& app);
