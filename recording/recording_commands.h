// Which commands a recording offers: the Start, Stop, Preview and Save
// buttons are enabled or disabled, their popup-menu items shown or hidden.
#pragma once

class MainWindow;

enum class RecordingPhase { Started, Stopped };

void offerRecordingCommands(MainWindow& main, RecordingPhase phase);
