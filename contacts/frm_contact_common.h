#pragma once
// What the contact windows share beyond twips.h.
#include <QString>

class QLabel;
class QWidget;

// A label 300 twips high at x, y (twips), named as its control when a name is given.
QLabel* TwLabel(QWidget* parent, const QString& text, int x, int y, int w, const char* name = nullptr);
