/*
 * A read-only line edit that reports key presses as key sequences instead of typing them.
 * keyPressEvent() emits chosen() and leaves the text alone; the owner answers with showKey(), so a
 * refused key never appears. The focus signals tell the owner when capture begins and ends.
 */
#include "ui/key_field.h"

#include "ui/modifier_keys.h"
#include "ui/ui_texts.h"

#include <QKeyEvent>

namespace {

// Any other modifier bit is dropped, so it cannot become part of the sequence.
constexpr Qt::KeyboardModifiers kKeyModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::KeypadModifier;

} // namespace

KeyField::KeyField(QWidget* parent) : QLineEdit(parent)
{
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    setToolTip(ui_text::kKeyFieldTip);
    showKey(QKeySequence());
}

void KeyField::showKey(const QKeySequence& key)
{
    key_ = key;
    setText(key.isEmpty() ? ui_text::kNoKey : key.toString(QKeySequence::NativeText));
}

bool KeyField::event(QEvent* event)
{
    // Every combination is the field's, none a shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void KeyField::keyPressEvent(QKeyEvent* event)
{
    // Accepted before the checks, so that keys ignored here do not travel on to the parent.
    event->accept();
    const int key = event->key();
    if (key == 0 || key == Qt::Key_unknown || ui::isModifierKey(key) || event->isAutoRepeat())
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & kKeyModifiers;
    // The keypad flag is disregarded, so the keypad's Delete clears as well; Ctrl+Delete is an
    // ordinary combination.
    if ((key == Qt::Key_Escape || key == Qt::Key_Delete) && (modifiers & ~Qt::KeypadModifier) == 0) {
        emit chosen(QKeySequence());
        return;
    }
    emit chosen(QKeySequence(QKeyCombination(modifiers, Qt::Key(key))));
}

void KeyField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    emit captureStarted();
}

void KeyField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    emit captureEnded();
}
