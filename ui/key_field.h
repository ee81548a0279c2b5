// A field that takes a key combination as it is pressed: the combination
// becomes its key; Esc or Delete alone clears it; modifiers alone are no key
// and change nothing. What the field shows is set from outside (the key,
// and a note beside it such as "taken").
#pragma once

#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>

class KeyField : public QLineEdit {
    Q_OBJECT
public:
    explicit KeyField(QWidget* parent = nullptr);

    // What the field shows: the key in the system's own text, or "无".
    void showKey(const QKeySequence& key);
    QKeySequence shownKey() const { return key_; }

signals:
    // A combination pressed (an empty sequence: cleared). The field shows
    // it only once showKey() is called.
    void chosen(const QKeySequence& key);
    // The field has the keyboard, and has let it go.
    void captureStarted();
    void captureEnded();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QKeySequence key_;
};
