// Forward declarations of the windows loaded on demand.
#pragma once

class SettingsWindow;
class SelectionOverlay;
class PreviewWindow;
class PickOutline;
class AreaOutline;
class CountdownWindow;
