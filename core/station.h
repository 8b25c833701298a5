#pragma once
// Everything one running station holds for the whole run. Routines reach the
// current station through g(); tests hold several stations and switch with
// StationScope.
#include "core/db_files.h"
#include "platform/db.h"
#include "records.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

struct BirthRead;
struct PutOffBirthBackup;

// What the logic asks of the main window; empty until the window sets them.
struct StationUi {
    std::function<void(int panel, const QString& text)> setPanel;  // status panels 1..4
    std::function<QString(int panel)> panelText;                    // what a status panel shows
    std::function<void(const QString& text)> setDxUserLabel;        // lblDxUser
    std::function<void()> repaintSkin;  // MyFrmGetHf: the skin menu and the colours of intNowSkin
    std::function<void(bool shown)> setLockMenus;                   // mnuPwd and both mnuLog
    std::function<void()> showFloating;  // shows the floating ticker and ticks 浮动窗口(&F)
    std::function<void()> autoBackupJs;  // the automatic note backup
    std::function<void()> autoBackupRz;  // the automatic work-log backup
    std::function<void()> stopAlerts;    // stops the reminder music and the tray icon's blinking
};

struct Station {
    Station();
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // ---- start-up ----
    QString gComputer;    // station name, "" when unknown
    QString gDbPath;      // this station's database file
    QString gAppPath;     // program folder; empty after a start with a command line
    QString gCommandLine; // the whole argument text, empty without one
    QString dbKey = DbDefaultKey();
    // When Main began: a backup older than that is not the copy of this run's
    // start (DamageWarning).
    QDateTime gStartedAt;
    // The start found a damaged page in the database file and so kept the
    // backup as it was (CompactBkupMdb); the main window warns of it.
    bool gDbDamaged = false;
    // The start's backup being made durable and put in place (Main); joined
    // by WaitForStartBackup, at the latest when the station ends. The cause
    // it failed for, when it did, is in gBackupPlacingFailure until then.
    std::jthread gBackupPlacing;
    std::shared_ptr<QString> gBackupPlacingFailure;
    // Why the start did not refresh natus5_bak.db, for a cause other than a
    // damaged page (such as a full disk); empty when it did. Once the main
    // window stands, its warning (StartBackupWarning) is gBackupWarning,
    // shown on panel 1 whenever no warning of damage stands there.
    QString gBackupFailure;
    QString gBackupWarning;
    // The last load of the contacts failed on a damaged page of the file it
    // read (GetBirthFromMdb).
    bool gBirthDamaged = false;
    // Why this station's file stayed below the schema's latest version at its
    // last upgrade (the start's or a later try's); empty when it did not. SMS
    // wait for it (DxSchemaReady).
    QString gSchemaWait;
    // The SMS history row that says SMS wait for an upgrade (the file waited
    // for and the cause of the last try), kept until it is written: the file
    // it goes into may be the one held or failing.
    struct {
        QString file, why;
    } gSchemaWaitRow;
    // The warning of a damaged database that stands on panel 1 of the main
    // window for the rest of the run (StandOnPanel1), and the warnings of
    // damage already shown in a box (TellDamage).
    QString gStandingWarning;
    QStringList gDamageBoxed;
    // Panel 3 while the composers' greetings wait for a file another station
    // held at their last run (ComposersRun): that wait stands in front of the
    // texts shown after it, the last of which is `shown`.
    struct {
        QString wait, shown;
        bool combined = false;  // the panel shows the wait in front of `shown`
        bool inRun = false, toldInRun = false;
    } gPanel3;
    // A slave's recent rows of the master's SMS history that may still turn
    // into a cancellation, per master's file: what each said when last looked
    // at (its time, status and reason).
    struct WatchedDxRow {
        QString when, status, why;
    };
    QHash<QString, QMap<qint64, WatchedDxRow>> gDxRowsWatched;
    // gSkinColor[role][skin], role 1..14, skin 1..4 (index 0 unused).
    std::array<std::array<QString, 5>, 15> gSkinColor;

    // ---- connections ----
    Db gCnLocal;
    Db gCnServer;
    // The master's marks of SMS parts being handed to the gateway, in a small
    // file beside gCnLocal's (see sms/send_marks.h); opened when first needed.
    Db gCnDxMarks;
    // A slave's requests the master's file did not take yet, in a small file
    // beside gCnLocal's (see sms/relay_waiting.h); opened when first needed.
    Db gCnRelayWaiting;
    Db* gCnWork = &gCnLocal;
    bool gOnLine = false;

    // ---- settings and shared data in memory ----
    SetupRec gSetup;
    DxSetupRec gDxSetup;
    std::vector<CzDxRec> gCzDx{CzDxRec{}};
    bool gCzDxHave = false;
    std::vector<BirthRec> gBirth;
    bool gBirthHave = false;
    // gTabType[1][n] caption, gTabType[2][n] class table of tab n = 1..8.
    std::array<std::array<QString, 9>, 3> gTabType;
    int gBkupTurn = 0;  // turn of the rotating contact backup
    // The contact backup the start-up load put off (GetBirthFromMdbBackupLater).
    std::shared_ptr<PutOffBirthBackup> gBirthBackupLater;
    // The contacts the start read while the main connection opened
    // (ReadBirthAhead); the start's own load takes them.
    std::shared_ptr<BirthRead> gBirthReadAhead;

    // ---- main window state ----
    int gModal = 0;
    bool gStartDone = false;
    bool gMusicOn = false;
    bool gSjExit = false;
    bool gLogin = false;
    bool gTabNoFocus = false;
    bool gWnlOpen = false;
    bool gTxGetOpen = false;
    bool gRzGetOpen = false;
    bool gSetupOpen = false;
    bool gDxHistOpen = false;
    bool gDxSetupOpen = false;
    bool gFileOutOpen = false;
    bool gAddEditOpen = false;
    bool gJifenOpen = false;
    bool gTypeOpen = false;
    bool gInDateOpen = false;
    bool gInDate1Open = false;
    bool gFileDlgOpen = false;
    bool gDxqfOpen = false;
    bool gWnlMode = false;
    bool gHappenFromBar = false;     // the today list opens from the floating ticker
    bool gJsContentFromBar = false;  // today's note list opens from the floating ticker
    bool gDxNetErr = false;
    bool gJfQueryNetErr = false;

    // ---- hand-overs of the date pickers and the category rename ----
    std::array<QString, 42> gWnlTip;  // the day cells' tooltips
    QString gNewType;
    QString gV4Path;  // the previous version's database chosen for its import
    // The calendar's hand-overs to the day list and the today list.
    int gWnlCell = 0;
    std::array<QString, 42> gWnlDay;
    std::array<QString, 42> gWnlList;
    int gWnlWidth = 0;   // twips
    int gWnlHeight = 0;  // twips

    // The calendar's cells in notes and work-log mode.
    std::array<QString, 42> gWnlJs;  // the day's note lines
    std::array<QString, 42> gWnlJsNum;
    std::array<QString, 42> gWnlRz;
    std::array<int32_t, 42> gWnlRzId{};

    // ---- reminder texts ----
    QString gTxToday;
    QString gNotify;
    QString gJsNotify;
    std::array<QString, 3> gTxStatus;

    StationUi ui;

    // The notes subsystem's own state (today's lists, the window hand-overs),
    // made by that subsystem on first use.
    std::shared_ptr<void> notes;

    bool isMaster() const { return gSetup.strC_S.str() == QLatin1String("S"); }
    // The folder of the database file, ending with its separator.
    QString dataDir() const;
};

Station& g();
void SetCurrentStation(Station* s);

class StationScope {
public:
    explicit StationScope(Station& s);
    ~StationScope();
    StationScope(const StationScope&) = delete;
    StationScope& operator=(const StationScope&) = delete;

private:
    Station* prev_;
};

// Shorthands for the main window's status panels, safe before it exists.
// Panel 1 cleared shows the standing warning, when there is one; panel 3
// shows the greetings' wait that stands (TellGreetingWait) in front of its text.
void SetPanel(int panel, const QString& text);
// Puts `warning` on panel 1 and keeps it there: a text that clears the panel,
// or one that a closed window leaves on it, gives way to it again.
void StandOnPanel1(const QString& warning);
// Puts `warning` on panel 1: it stands there (StandOnPanel1) unless another
// warning already does, which goes on standing.
void WarnOnPanel1(const QString& warning);

// Shows on panel 3 that a greeting of the composers waits for a file
// another station holds. Inside a ComposersRun, the first such text of the
// run stands in front of every later text of panel 3 (the run's own waits
// show as they are) until a run of the composers tells none; outside one it
// is shown like any other.
void TellGreetingWait(const QString& text);
// Drops the greetings' wait from panel 3: the composers no longer run here,
// or the SMS wait for something else now.
void EndGreetingWait();

// One run of the composers: at its start the wait told by the run before
// no longer stands; the first wait it tells (TellGreetingWait) stands until
// the next run.
class ComposersRun {
public:
    ComposersRun();
    ComposersRun(const ComposersRun&) = delete;
    ComposersRun& operator=(const ComposersRun&) = delete;
    ~ComposersRun();
};

// The texts one window puts on panel 1 of the main window: the last one is
// taken away when the window goes (unless another text replaced it), so no
// closed window's text stays.
class Panel1Texts {
public:
    Panel1Texts() = default;
    Panel1Texts(const Panel1Texts&) = delete;
    Panel1Texts& operator=(const Panel1Texts&) = delete;
    ~Panel1Texts() { withdraw(); }
    void show(const QString& text);
    void withdraw();

private:
    QString shown_;
};
