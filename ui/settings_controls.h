// Controls of the settings window that plain Qt widgets do not cover.
#pragma once

#include "platform/dialogs.h"
#include "platform/types.h"

#include <QPlainTextEdit>
#include <QWidget>

class QLineEdit;
class QToolButton;

// A multi-line text box whose font face, font size, style flags (bold,
// italic, underline, strike-out) and text colour are properties of their own: they hold exactly what was set (an empty face
// or a size of 0 included) and are shown with the default font filling in
// what they leave open.
class WatermarkTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit WatermarkTextBox(QWidget* parent = nullptr);

    QString fontName() const { return fontName_; }
    int fontSize() const { return fontSize_; }
    bool fontBold() const { return fontBold_; }
    bool fontItalic() const { return fontItalic_; }
    bool fontUnderline() const { return fontUnderline_; }
    bool fontStrikeOut() const { return fontStrikeOut_; }
    Colour textColour() const { return textColour_; }

    void setFontName(const QString& name);
    void setFontSize(int size);
    void setFontBold(bool bold);
    void setFontItalic(bool italic);
    void setFontUnderline(bool underline);
    void setFontStrikeOut(bool strikeOut);
    void setTextColour(Colour colour);

    // All of the font at once, as the font chooser gives it.
    FontChoice fontChoice() const;
    void setFontChoice(const FontChoice& font);

private:
    void showFont();

    QString fontName_;
    int fontSize_ = 0;
    bool fontBold_ = false;
    bool fontItalic_ = false;
    bool fontUnderline_ = false;
    bool fontStrikeOut_ = false;
    Colour textColour_ = 0;
};

// An up-down spinner beside a single-line edit box: each step adds or takes
// one from the number the box shows (a text that is no number counts as 0),
// kept within 0..maximum. It limits only its own steps, not what is typed.
class UpDownSpinner : public QWidget {
    Q_OBJECT
public:
    UpDownSpinner(QLineEdit* buddy, int maximum, QWidget* parent = nullptr);

    int maximum() const { return maximum_; }
    QLineEdit* buddy() const { return buddy_; }
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

    void stepBy(int steps);

private:
    QLineEdit* buddy_;
    int maximum_;
    QToolButton* up_;
    QToolButton* down_;
};
