#include "ui/key_field.h"

#include "ui/ui_texts.h"

#include <QKeyEvent>

namespace {

bool isModifierOnly(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_unknown:
    case 0:
        return true;
    default:
        return false;
    }
}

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
    event->accept();
    const int key = event->key();
    if (isModifierOnly(key) || event->isAutoRepeat())
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & kKeyModifiers;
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
