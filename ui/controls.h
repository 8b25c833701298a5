#pragma once
// Geometry in twips and the small control helpers the windows share.
#include <QString>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// Twips to logical pixels (15 twips per pixel).
inline int tw(int twips) { return (twips + 7) / 15; }

// `w` with its object name set, for building a control in one expression.
template <typename W>
W* Named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// A one-line label at (x, y), w wide and the usual 300 high, all in twips;
// named `name` when one is given.
QLabel* Label(QWidget* parent, const QString& text, int x, int y, int w, const char* name = nullptr);

// A multi-line text box holding `text`: the Tab key moves the focus, as in
// every box of the program, so no TAB gets into a text (the text files use
// TAB between their fields).
QPlainTextEdit* TextBox(QWidget* parent, const QString& text = QString());

// A push button named `name` at (x, y) with width w and the usual height,
// all in twips.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int x, int y, int w = 1215,
                        int h = 375);

// A frame named `name` with its caption, at (x, y) and w x h, in twips.
QGroupBox* Frame(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h);
// How many pixels further down than `y` twips a control in the frame must
// stand to clear the frame's caption and top border (0 when it already does).
int BelowCaption(const QGroupBox* frame, int y);

// The width a tick box takes in front of a list's first column, with its gaps.
int TickBoxWidth(const QWidget* list);

// The system's button face behind a control instead of the window colour.
// Without fill the control paints no patch of its own (a box inside a frame
// then shows the frame's face).
void ButtonFace(QWidget* w, bool fill = true);

// The window's one-panel status bar `StatusBar1` along the bottom of a window
// of width x height twips, `lines` lines of text high (a longer text wraps);
// returns its panel `Panel1`.
QLabel* MakeStatusPanel(QWidget* parent, int width, int height, int lines = 1);
// What each line of a status bar's text past the first takes, in twips.
constexpr int kStatusLineTwips = 360;
