// Connects every control of a settings window to its handler.
#pragma once

struct AppContext;
class SettingsWindow;

void bindSettingsWindow(AppContext& app, SettingsWindow& window);
