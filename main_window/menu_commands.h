#pragma once
// Commands of the main window's menu bar that need no widget.
#include <QString>

class MainLogic;

// The help document: data folder + "help5.doc".
QString HelpDocumentPath();
// Opens the help document; the text for status panel 1 when that fails, "" otherwise.
QString OpenHelpDocument();

// After the card statistics window: a slave whose master failed there goes
// offline; the flag is cleared either way.
void AfterJfQuery(MainLogic& logic);

// Skin 1..4 becomes the current skin and is saved (the save's result is not
// examined: the skin applies for the run either way).
void ChooseSkin(int n);
