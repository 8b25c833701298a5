#pragma once
// Geometry in twips and the small control helpers the windows share.
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// Twips to logical pixels (15 twips per pixel).
inline int tw(int twips) { return (twips + 7) / 15; }

// A push button named `name` at (x, y) with width w and the usual height,
// all in twips.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int x, int y, int w = 1215,
                        int h = 375);

// The window's one-panel status bar `StatusBar1` along the bottom of a window
// of width x height twips; returns its panel `Panel1`.
QLabel* MakeStatusPanel(QWidget* parent, int width, int height);
