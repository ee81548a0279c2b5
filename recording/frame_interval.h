// The frame interval the user entered in the main window.
#pragma once

class MainWindow;

// The content of the frame-interval box as whole milliseconds; an empty or
// non-numeric text gives 0.
int frameIntervalMs(const MainWindow& main);
