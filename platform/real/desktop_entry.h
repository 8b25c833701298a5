#pragma once
// Desktop entries (.desktop files) for the autostart and the desktop shortcut.
#include <QString>

// Quotes one argument of a desktop entry's Exec line.
QString execQuote(const QString& arg);
// Writes the entry atomically, making its folder; false when it cannot.
bool writeDesktopEntry(const QString& file, const QString& name, const QString& exec, const QString& workDir);
