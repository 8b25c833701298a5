#pragma once
// The general settings window's decisions: its controls as values, loaded
// from and copied into the settings record, and the steps of its OK.
#include "setup_lists.h"

#include "core/records.h"

#include <QString>
#include <QStringList>
#include <array>

class MainLogic;
class MainPort;

// Entries of the window's fixed combos and list.
QStringList HourEntries();       // "8:00" .. "17:00"
QStringList FdTxTimeEntries();   // "15分钟" .. "当天"
QStringList FestivalNames();     // the 16 festivals in settings order
// The entry of a stored hour ("9:00", "09:00"), -1 when it is none of them.
int HourEntryIndex(const QString& stored);
// The browse buttons of backups 0 to 2, by object name.
inline constexpr const char* kBackupButtons[3] = {"cmdAutoBkup", "cmdAutoBkupJs", "cmdAutoBkupRz"};
// The default file of backup 0 (contacts), 1 (notes) or 2 (work log).
QString DefaultBackupPath(int which, const QString& dataDir);

// The controls. A combo index of -1 (nothing selected) keeps the stored value.
struct SetupValues {
    QString initType;
    bool qipao = false, qpInit = false, qpTime = false;
    int qpHour = -1;
    bool fudong = true, fdTime = false, fdTx = true;
    int fdHour = -1;
    int fdTxTime = -1;
    bool music = false, mcInit = false, mcTime = false;
    int mcHour = -1;
    QString mcFile;
    bool mcTx = false;
    QString mcFile1;
    std::array<bool, 16> festivals{};
    int nums = -1;
    bool manyue = false;
    std::array<bool, 3> backup{};       // contacts, notes, work log
    std::array<QString, 3> backupPath;
    bool client = false;
    QString clientForm;  // the stored form carried through, "" when cleared
    int findBirth = -1, startBirth = -1, startWind = -1;
    bool slave = false;
    QString server;

    bool operator==(const SetupValues&) const = default;
};

// The window's load: on a slave the contact backup is off, empty and locked.
SetupValues SetupValuesFromSettings(const SetupRec& st, bool master, const QString& dataDir);
// OK step 7: the values into the record; intQpTx, intNowSkin stay as they are.
void CopySetupValues(const SetupValues& v, SetupRec& st);

// What the OK steps ask of the window.
class SetupPort {
public:
    virtual ~SetupPort() = default;
    // Focus a control by name; a text box gets its whole text selected.
    virtual void focusControl(const QString& name) = 0;
    // The window's own status bar.
    virtual void setStatus(const QString& text) = 0;
    // Step 1 changed the music switch or file.
    virtual void showMusic(bool on, const QString& file) = 0;
};

// The points-rule part of the window.
struct SetupPoints {
    JfRuleLoaded loaded;
    QString txt100Days;
    QString txtTc;
    std::vector<GiftRow> rows;
};

enum class SetupOkResult { Stay, Close };

// The OK button's steps in order; Stay when a check refused (the window stays
// open), Close when the window is to unload. `shown`: the values the window
// showed when it loaded; when `v` still equals them nothing was touched and
// the settings row is not written.
SetupOkResult SetupOk(SetupValues& v, const SetupPoints& points, SetupPort& port, MainLogic& logic, MainPort& main,
                      const SetupValues* shown = nullptr);
