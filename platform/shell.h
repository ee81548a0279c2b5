// Handing a place to the desktop: its file manager opens a folder.
#pragma once

#include <QUrl>

class ShellService {
public:
    virtual ~ShellService() = default;
    // Opens `url` in the desktop's program for it; false when none took it.
    virtual bool openUrl(const QUrl& url) = 0;
};
