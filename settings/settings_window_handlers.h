// The advanced settings window's behaviour. Every handler works on the open
// window (app.settings) and does nothing while none is open.
#pragma once

struct AppContext;

// Loads the settings window as a modal window with no parent and returns
// when it has been closed. Does nothing while one is already open.
void openSettings(AppContext& app);

// Created: the position and the two counts from the layout, then the
// controls from the settings file.
void loadSettings(AppContext& app);

// Click on the frame-count box: both automatic stops from their boxes.
void refreshAutoStop(AppContext& app);

// Click on OK: writes the controls to the settings file and says so.
void saveSettings(AppContext& app);

// The close button and the close box: destroys the window.
void closeSettings(AppContext& app);

void onTextWatermarkClicked(AppContext& app);
void onImageWatermarkClicked(AppContext& app);
void onWatermarkTextChanged(AppContext& app);
void onImagePathChanged(AppContext& app);
void onPositionSelected(AppContext& app, int index);
void chooseWatermarkFont(AppContext& app);
void chooseWatermarkImage(AppContext& app);
// Tick of the window's timer: the text box's font and colour into the state.
void onSettingsTimerTick(AppContext& app);
