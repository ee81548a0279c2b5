// The key each hot-key command is bound to (core/hotkey_table.h gives the
// rows) and what became of its registration. A key is one combination of a
// key with modifiers, or none at all.
#pragma once

#include "core/hotkey_table.h"

#include <QKeySequence>
#include <QString>
#include <array>

enum class HotkeyOutcome {
    None,        // no key chosen (or not registered yet)
    Held,        // registered: its presses reach the command
    Taken,       // refused by the system: another program holds it
    Unavailable, // this system cannot register that key at all
};

// Whether the sequence is one combination with a key in it (not only
// modifiers, not several keys in a row).
bool isOneKeyCombination(const QKeySequence& key);

class HotkeyKeys {
public:
    HotkeyKeys(); // every row on its default key

    const QKeySequence& key(std::size_t row) const { return keys_[row]; }
    // An empty sequence leaves the command without a key.
    void setKey(std::size_t row, const QKeySequence& key) { keys_[row] = key; }

    // A value of the settings file, in portable key text: empty means no
    // key, one key combination means that key; anything else (unknown
    // names, a modifier alone, several keys) is not taken and the row keeps
    // its default, so a damaged value costs no more than that key.
    void setFromFileText(std::size_t row, const QString& text);
    QString fileText(std::size_t row) const;

    // The first row other than `except` bound to `key`, or kHotkeyCount.
    std::size_t rowWithKey(const QKeySequence& key, std::size_t except) const;

    HotkeyOutcome outcome(std::size_t row) const { return outcomes_[row]; }
    void setOutcome(std::size_t row, HotkeyOutcome outcome) { outcomes_[row] = outcome; }

    // True while the keys are given back for a key field that takes a
    // combination; they are registered again when it is done.
    bool givenBack() const { return givenBack_; }
    void setGivenBack(bool givenBack) { givenBack_ = givenBack; }

private:
    std::array<QKeySequence, kHotkeyCount> keys_;
    bool givenBack_ = false;
    std::array<HotkeyOutcome, kHotkeyCount> outcomes_{};
};
