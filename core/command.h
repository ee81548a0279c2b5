// The commands the user gives by button, menu item, hot key or command line.
#pragma once

enum class Command { Start, Stop, Preview, Save, Settings, About, Pause };
