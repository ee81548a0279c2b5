// A saved file on the clipboard, for pasting into a chat or a file manager.
#pragma once

#include <QString>
#include <memory>

class QMimeData;

// The file at `path` as a copied file: its URL in text/uri-list (Qt gives
// the Windows file format from it), the copy that X11 file managers read,
// and the path as text for programs that take text only.
std::unique_ptr<QMimeData> copiedFileData(const QString& path);

// Puts the file, or `text` as plain text, on the clipboard.
void copyFileToClipboard(const QString& path);
void copyTextToClipboard(const QString& text);
