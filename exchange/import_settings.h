#pragma once
// The settings half of the import commit: the file's settings written in one
// transaction, then taken by the running station.
#include "preview_settings.h"

#include <QString>

// What the station's update asks of the main window.
class ImportMainPort {
public:
    virtual ~ImportMainPort() = default;
    // Ticks the skin menu item of intNowSkin and repaints in that skin.
    virtual void MyFrmGetHf() = 0;
    // tmrSjDxStack or tmrCS_sjdx of the main window.
    virtual void setMainTimer(const QString& timer, bool on) = 0;
    virtual void ProcTelSelect() = 0;
    virtual void MyDisplayBirth() = 0;
    virtual void TabStrip1_Click() = 0;
};

// Transaction 1 on gCnLocal: the tabs, the class tables and Chenhu whose
// lists the file has, and with full settings JfRule, tishidata, dxtishidata
// and CzDx. An empty template of slot 20 switches its SMS off in `fi` first.
// False, everything rolled back, on any error (a missing settings row too).
bool CommitImportSettings(FiSettings& fi);

// The running station takes the committed settings: gTabType, and with full
// settings gSetup, the skin, the growth list, gDxSetup, the account label and
// the SMS timers (modem cards opened when the station had no channel before);
// on a master the other stations are flagged.
void TakeImportSettings(const FiSettings& fi, ImportMainPort& port);
