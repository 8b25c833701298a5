#pragma once
// The autostart entry and the desktop shortcut as freedesktop.org desktop
// entries: $XDG_CONFIG_HOME/autostart/natus5.desktop and <desktop>/<name>.desktop.
#include "platform/services.h"

#include <QString>

// One argument of an Exec line: in double quotes, with the characters that
// Exec reserves escaped, before the value's own escaping.
QString DesktopExecArg(const QString& arg);
// A string value of a desktop entry with its escapes (\\, \n, \t, \r).
QString DesktopEntryValue(const QString& text);

class XdgAutostart : public Autostart {
public:
    bool isSet() const override;
    bool set(const QString& program, const QString& dbPath) override;
    bool remove() override;
    // The entry's file, from $XDG_CONFIG_HOME or $HOME at the time of the call.
    static QString file();
};

class XdgShortcut : public DesktopShortcut {
public:
    // Replaces <desktop>/<name>.desktop, its icon the program's own written
    // beside the program as natus5.png first.
    bool create(const QString& program, const QString& name, const QString& workDir, const QIcon& icon) override;
    static QString file(const QString& name);
};
