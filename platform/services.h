#pragma once
// The program's contact with the operating system, devices, the clock and modal
// boxes. Each is an interface with a real implementation (real_services.cpp)
// and a fake in tests/fakes; nothing else in the program calls these APIs.
#include "old_database.h"
#include "sms_gateway.h"

#include <QByteArray>
#include <QDateTime>
#include <QIcon>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>

class QDialog;
class QWidget;

// ---- message boxes --------------------------------------------------------
enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
// Values as the original's message-box results.
enum MsgResult { MsgOk = 1, MsgCancel = 2, MsgYes = 6, MsgNo = 7 };

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual int msgBox(const QString& text, const QString& title, MsgIcon icon = MsgIcon::None,
                       MsgButtons buttons = MsgButtons::Ok, int defaultButton = MsgOk) = 0;
};

// ---- modal dialogs ----------------------------------------------------------
class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    // Shows the dialog modally and returns its result (QDialog::exec).
    virtual int exec(QDialog* dialog) = 0;
};

// ---- clock -------------------------------------------------------------------
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Monotonic milliseconds, for time-outs.
    virtual qint64 msecs() const = 0;
};

// ---- music -------------------------------------------------------------------
class Music {
public:
    virtual ~Music() = default;
    virtual void play(const QString& file) = 0;
    virtual void stop() = 0;
};

// ---- screen --------------------------------------------------------------------
class Screen {
public:
    virtual ~Screen() = default;
    virtual QRect geometry() const = 0;           // the whole primary screen
    virtual QRect availableGeometry() const = 0;  // without the panels (taskbar)
};

// ---- file dialogs ----------------------------------------------------------------
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // `filters` as QFileDialog takes them ("描述 (*.txt);;..."); empty result on cancel.
    virtual QString openFile(QWidget* owner, const QString& title, const QString& folder,
                             const QString& filters, const QString& defaultSuffix) = 0;
    virtual QString saveFile(QWidget* owner, const QString& title, const QString& folder,
                             const QString& filters, const QString& defaultSuffix) = 0;
};

// ---- shell "open" ------------------------------------------------------------------
class Shell {
public:
    virtual ~Shell() = default;
    // Opens a local document with its viewer; never runs a program.
    virtual bool openDocument(const QString& path) = 0;
};

// ---- autostart and desktop shortcut --------------------------------------------------
class Autostart {
public:
    virtual ~Autostart() = default;
    virtual bool isSet() const = 0;
    virtual bool set(const QString& program, const QString& dbPath) = 0;
    virtual bool remove() = 0;
};

class DesktopShortcut {
public:
    virtual ~DesktopShortcut() = default;
    // `icon`: the program's own, written beside the program for the shortcut to show.
    virtual bool create(const QString& program, const QString& name, const QString& workDir, const QIcon& icon) = 0;
};

// ---- this computer ---------------------------------------------------------------------
class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    virtual QString computerName() const = 0;  // "" when unknown
    virtual QString programDir() const = 0;
    virtual QString programFile() const = 0;  // the running program itself
};

// ---- single instance -------------------------------------------------------------------
enum class InstanceLockResult { Taken, HeldByAnother, NotWritable, DiskFull, Undecided };

class InstanceLock {
public:
    virtual ~InstanceLock() = default;
    // Takes the lock file `path` for this process. HeldByAnother while a
    // running instance holds it, on this computer or another; a file that no
    // running instance holds (left by one that was killed, copied with its
    // folder, empty or unreadable) is taken over. NotWritable when the file
    // cannot be made in its folder, DiskFull when that is for want of room on
    // the disk; Undecided for a file left there whose holder cannot be told
    // (the file cannot be opened, or its file system keeps no locks).
    virtual InstanceLockResult tryLock(const QString& path) = 0;
    // Removes the file this process holds; nothing when it holds none.
    virtual void unlock() = 0;
};

// ---- tray icon -------------------------------------------------------------------------
enum class TrayClick { Left, Right, Double, Middle };
enum class BalloonIcon { None, Info, Warning, Error };

class Tray {
public:
    virtual ~Tray() = default;
    virtual bool isAvailable() const = 0;
    // Adds the icon; false when no notification area takes it.
    virtual bool add(const QIcon& icon, const QString& tip) = 0;
    virtual void remove() = 0;
    virtual bool isAdded() const = 0;
    virtual void setIcon(const QIcon& icon) = 0;
    virtual void setToolTip(const QString& tip) = 0;
    virtual void showBalloon(const QString& title, const QString& text, BalloonIcon icon, int msecs) = 0;
    virtual QPoint cursorPos() const = 0;
    // Where the icon sits on the screen; empty while that is not known.
    virtual QRect iconGeometry() const = 0;
    // Where the panel that holds the tray icons sits on the screen, asked of
    // the tray host itself; empty when not known.
    virtual QRect panelGeometry() const = 0;
    std::function<void(TrayClick)> onClick;
};

// ---- SMS gateway vendor library: EUCPComm (sms_gateway.h) -------------------------------------

// ---- Excel workbooks ------------------------------------------------------------------------
class ExcelWriter {
public:
    virtual ~ExcelWriter() = default;
    virtual bool begin(const QString& path) = 0;
    virtual void addSheet(const QString& name) = 0;
    virtual void writeText(int row, int col, const QString& text) = 0;
    virtual void writeNumber(int row, int col, double value) = 0;
    virtual bool finish() = 0;
};

// What a workbook reader answers. Unreadable: the file cannot be opened.
// NotWorkbook: no workbook of a kind read here (an Excel 97-2003 .xls or an
// .xlsx). OldWorkbook: an Excel 5.0/95 workbook or older. Protected: a
// workbook kept under a password. NoSheet: no worksheet of that name.
// Damaged: the file breaks its own structure (a checksum, a length, the order
// of its rows). TooLarge: more text or XML than a reader takes (see its
// bounds), or more rows than the sink takes.
enum class SheetRead { Ok, Unreadable, NotWorkbook, OldWorkbook, Protected, NoSheet, Damaged, TooLarge };
// The rows of an Excel 97-2003 sheet.
constexpr int kSheetMaxRows = 65536;

// The remarks and card histories one import holds at most, in characters;
// every other field of a contact has its width. 65,535 contacts, as many as
// an old sheet has rows, may each have a remark and a card history of 1,024
// characters together (a history of twenty transactions is some 750). No
// row a reader hands on holds more text of its own than this: a row of more
// is refused (TooLarge), as the import would refuse it.
constexpr qint64 kImportTextChars = qint64(65535) * 1024;
// The bytes of a text file an import reads at most: 256 MB, an Excel
// 97-2003 sheet's 65,536 rows of 256 columns at 16 bytes a cell, its TAB
// included (five Chinese characters of UTF-8). No list an import holds
// takes more: its remarks and card histories (kImportTextChars, some 200 MB
// of UTF-8 Chinese) and the other fields of 65,535 contacts. A larger file
// is refused by its size, before it is read.
constexpr qint64 kImportTextFileBytes = qint64(65536) * 256 * 16;

// A cell whose value a reader cannot give, handed on empty: a formula its
// writer saved without its result (leaving the computing to the program that
// opens the file), or an error value (#N/A, #DIV/0!), typed or a formula's.
// Or one whose value may not be what it shows (Stale), handed on as the file
// holds it: a formula's result in a workbook that asks for its formulas to be
// computed again when it is opened, whose writer may have stored a stand-in
// there (XlsxWriter stores 0) that nothing tells from a result.
enum class CellFault : uint8_t { NoResult, Error, Stale };
struct FaultyCell {
    int column;
    CellFault fault;
    friend bool operator==(const FaultyCell&, const FaultyCell&) = default;
};

// One row of a sheet: its cells as texts, as many as asked for (an empty
// cell as an empty text), its number in the sheet (from 1), whether the sheet
// hides it, and its cells whose value cannot be read or may be stale, left to
// right. The
// texts are the reader's, seen only while the sink runs: a row costs no copy
// of what its cells hold.
struct SheetRow {
    std::span<const QStringView> cells;
    qint64 number = 1;
    bool hidden = false;
    std::span<const FaultyCell> faulty;
    // A cell of it lies in a range of cells merged into one (a 类别 merged
    // over a group of rows) below the range's first row: it gives the
    // range's value, the value the sheet shows there, as the range's first
    // row does.
    bool merged = false;
    // Cells past the columns the sheet is read for that hold a value: not
    // read, only counted.
    int outside = 0;
    // A table of the sheet names it its totals row.
    bool totals = false;
};

// Takes a sheet's rows. It answers false when it takes no more rows (what the
// import holds is at its bound): the read then ends, answering TooLarge. A
// sink may take the cells alone.
class SheetRowSink {
public:
    using Take = bool(const SheetRow& row);
    SheetRowSink() = default;
    template <typename F>
        requires std::is_invocable_r_v<bool, F&, const SheetRow&>
    SheetRowSink(F take) : take_(std::move(take))
    {
    }
    template <typename F>
        requires std::is_invocable_r_v<bool, F&, std::span<const QStringView>>
    SheetRowSink(F take)
        : take_([take = std::move(take)](const SheetRow& row) mutable { return take(row.cells); })
    {
    }
    bool operator()(const SheetRow& row) const { return take_(row); }

private:
    std::function<Take> take_;
};

class ExcelReader {
public:
    virtual ~ExcelReader() = default;
    // The cells of one sheet as texts, handed to `row` one row at a time: the
    // first row, then every later row that holds a value (or a cell that
    // cannot be read), in order, each
    // `columns` cells long (an empty cell as an empty text). The sheet is the
    // one named `sheet` (in any case), or the only sheet of a workbook that
    // has none of that name; `name` gets the name it has. `width` gets the
    // sheet's width as far as it is taken: its rightmost cell, at most
    // `columns`. Rows handed on before a refusal are no part of a sheet.
    virtual SheetRead readSheet(const QString& path, const QString& sheet, int columns, const SheetRowSink& row,
                                int& width, QString& name) = 0;
    // After a sheet was read: the names of the workbook's other worksheets
    // that hold a value, as far as a short look at the first few tells.
    virtual QStringList otherSheets() const { return {}; }
};

class Excel {
public:
    virtual ~Excel() = default;
    virtual std::unique_ptr<ExcelWriter> writer() = 0;
    virtual std::unique_ptr<ExcelReader> reader() = 0;
};

// ---- the set in use -------------------------------------------------------------------------
struct Services {
    Prompter* prompter = nullptr;
    DialogRunner* dialogs = nullptr;
    Clock* clock = nullptr;
    Music* music = nullptr;
    Screen* screen = nullptr;
    FileDialogs* fileDialogs = nullptr;
    Shell* shell = nullptr;
    Autostart* autostart = nullptr;
    DesktopShortcut* shortcut = nullptr;
    SystemInfo* system = nullptr;
    InstanceLock* instance = nullptr;
    Tray* tray = nullptr;
    EUCPComm* gateway = nullptr;  // nullptr: every call answers 0
    Excel* excel = nullptr;
    OldDatabases* oldDb = nullptr;  // nullptr: no old database opens
};

Services& svc();

// Today on the clock service.
inline QDate ClockToday() { return svc().clock->now().date(); }
