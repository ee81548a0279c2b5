/*
 * Implements a text box that remembers its font settings apart from the font on screen, and a pair
 * of arrow buttons that count an edit box up and down. In the text box, the font setters store
 * their value and call showFont, which rebuilds the visible font from all the stored fields; the
 * colour goes through the palette instead. The spinner keeps no number of its own: stepBy reads
 * the edit box's text afresh and writes the result back.
 */
#include "ui/settings_controls.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Sizes beyond this are kept as the property but shown at this size: a box
// 40 pixels high shows nothing useful beyond it, and huge sizes from a
// damaged settings file must not make the font engine render giant glyphs.
constexpr int kLargestShownPointSize = 200;

// Red sits in the lowest byte and blue in the third, so 0x0000FF is pure red, not blue.
QColor toQColor(Colour colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

} // namespace

WatermarkTextBox::WatermarkTextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lines wrap at the box's edge. Breaking anywhere keeps the layout linear:
    // breaking at word boundaries takes seconds for one long word (say a
    // damaged settings file's value of 100 000 letters).
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAnywhere);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    setPalette(colours);
    const QFont standard = QApplication::font();
    fontName_ = standard.family();
    // A font sized in pixels reports a point size of -1; it is stored as 0, which showFont takes
    // as "use the default".
    fontSize_ = std::max(standard.pointSize(), 0);
    showFont();
    setTextColour(0);
}

void WatermarkTextBox::setFontName(const QString& name)
{
    fontName_ = name;
    showFont();
}

void WatermarkTextBox::setFontSize(int size)
{
    fontSize_ = size;
    showFont();
}

void WatermarkTextBox::setFontBold(bool bold)
{
    fontBold_ = bold;
    showFont();
}

void WatermarkTextBox::setFontItalic(bool italic)
{
    fontItalic_ = italic;
    showFont();
}

void WatermarkTextBox::setFontUnderline(bool underline)
{
    fontUnderline_ = underline;
    showFont();
}

void WatermarkTextBox::setFontStrikeOut(bool strikeOut)
{
    fontStrikeOut_ = strikeOut;
    showFont();
}

void WatermarkTextBox::setTextColour(Colour colour)
{
    textColour_ = colour;
    QPalette colours = palette();
    colours.setColor(QPalette::Text, toQColor(colour));
    setPalette(colours);
}

FontChoice WatermarkTextBox::fontChoice() const
{
    return FontChoice{fontName_, fontSize_, fontBold_, fontItalic_, fontUnderline_, fontStrikeOut_, textColour_};
}

// Stores every field before one showFont call, so no half-changed font is shown in between.
void WatermarkTextBox::setFontChoice(const FontChoice& font)
{
    fontName_ = font.faceName;
    fontSize_ = font.size;
    fontBold_ = font.bold;
    fontItalic_ = font.italic;
    fontUnderline_ = font.underline;
    fontStrikeOut_ = font.strikeOut;
    showFont();
    setTextColour(font.colour);
}

// Starts from the application font each time, so clearing the face or size brings the default back
// rather than leaving the previous one. A size of 500 is shown at 200 while fontSize() still
// returns 500.
void WatermarkTextBox::showFont()
{
    QFont shown = QApplication::font();
    if (!fontName_.isEmpty())
        shown.setFamily(fontName_);
    if (fontSize_ > 0)
        shown.setPointSize(std::min(fontSize_, kLargestShownPointSize));
    shown.setBold(fontBold_);
    shown.setItalic(fontItalic_);
    shown.setUnderline(fontUnderline_);
    shown.setStrikeOut(fontStrikeOut_);
    setFont(shown);
}

// The edit box is kept as a plain pointer and not owned, so it must be alive whenever a step is
// made. The maximum must not be negative, since std::clamp needs ordered bounds.
UpDownSpinner::UpDownSpinner(QLineEdit* buddy, int maximum, QWidget* parent)
    : QWidget(parent), buddy_(buddy), maximum_(maximum)
{
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (QToolButton* button : {up_, down_}) {
        // Holding a button down repeats its clicked signal and so keeps stepping; refusing focus
        // leaves the keyboard in the edit box.
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        column->addWidget(button);
    }
    connect(up_, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(down_, &QToolButton::clicked, this, [this] { stepBy(-1); });
}

void UpDownSpinner::stepBy(int steps)
{
    bool isNumber = false;
    const qlonglong shown = buddy_->text().trimmed().toLongLong(&isNumber);
    // Brought into range before the step as well as after: with a maximum of 100, "250" stepped
    // down gives 99. This also keeps the addition from overflowing on a huge typed number.
    const qlonglong start = isNumber ? std::clamp<qlonglong>(shown, 0, maximum_) : 0;
    const qlonglong next = std::clamp<qlonglong>(start + steps, 0, maximum_);
    buddy_->setText(QString::number(next));
}
