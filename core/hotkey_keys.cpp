/*
 * Keeps one key sequence for each row of the hot-key table, filled from the table's default texts
 * and replaced when a settings text names a usable key. Reading and writing both use portable key
 * text, so what fileText gives can be handed back to setFromFileText. Rows are plain indexes and
 * are not range-checked here.
 */
#include "core/hotkey_keys.h"

#include "ui/modifier_keys.h"

bool isOneKeyCombination(const QKeySequence& key)
{
    // The count is settled first because only the first combination is looked at below.
    if (key.count() != 1)
        return false;
    const int code = key[0].key();
    return code != 0 && code != Qt::Key_unknown && !ui::isModifierKey(code);
}

HotkeyKeys::HotkeyKeys()
{
    for (std::size_t row = 0; row < kHotkeyCount; ++row)
        keys_[row] = QKeySequence(QString::fromUtf8(hotkeyRows()[row].defaultKey), QKeySequence::PortableText);
}

void HotkeyKeys::setFromFileText(std::size_t row, const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        keys_[row] = QKeySequence();
        return;
    }
    const QKeySequence key(trimmed, QKeySequence::PortableText);
    // Qt reads names it does not know as an unknown key, or drops them.
    if (isOneKeyCombination(key) && !key.toString(QKeySequence::PortableText).isEmpty())
        keys_[row] = key;
}

QString HotkeyKeys::fileText(std::size_t row) const
{
    return keys_[row].toString(QKeySequence::PortableText);
}

std::size_t HotkeyKeys::rowWithKey(const QKeySequence& key, std::size_t except) const
{
    // Rows without a key hold an empty sequence, so an empty key would match the first of them and
    // look like a clash.
    if (key.isEmpty())
        return kHotkeyCount;
    for (std::size_t row = 0; row < kHotkeyCount; ++row)
        if (row != except && keys_[row] == key)
            return row;
    return kHotkeyCount;
}
