#pragma once
// Fakes of every platform service, installed by the shared test main. Each one
// records what the program asked of it and answers from a script.
#include "fakes/fake_gateway.h"
#include "fakes/fake_old_database.h"
#include "platform/services.h"

#include <QList>
#include <QMap>
#include <QPoint>
#include <QSet>
#include <deque>
#include <functional>

struct MsgBoxCall {
    QString text;
    QString title;
    MsgIcon icon;
    MsgButtons buttons;
    int defaultButton;
};

class FakePrompter : public Prompter {
public:
    int msgBox(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons,
               int defaultButton) override;
    QList<MsgBoxCall> calls;
    std::deque<int> answers;  // next answers; the default button when empty
    // What others do while the user reads a question.
    std::function<void(const QString& text)> whileAsked;
    void reset()
    {
        calls.clear();
        answers.clear();
        whileAsked = nullptr;
    }
};

class FakeDialogRunner : public DialogRunner {
public:
    int exec(QDialog* dialog) override;
    // Scripts by object name: run with the dialog, return the result.
    QMap<QString, std::function<int(QDialog*)>> scripts;
    QStringList shown;  // object names, in order
    void reset()
    {
        scripts.clear();
        shown.clear();
    }
};

class FakeClock : public Clock {
public:
    QDateTime now() const override { return current; }
    qint64 msecs() const override { return mono; }
    void set(const QDateTime& t) { current = t; }
    void advance(qint64 ms)
    {
        current = current.addMSecs(ms);
        mono += ms;
    }
    QDateTime current{QDate(2024, 5, 3), QTime(10, 0)};
    qint64 mono = 1000000;
};

class FakeMusic : public Music {
public:
    void play(const QString& file) override { played.append(file); playing = true; }
    void stop() override { ++stops; playing = false; }
    QStringList played;
    int stops = 0;
    bool playing = false;
};

class FakeScreen : public Screen {
public:
    QRect geometry() const override { return screen; }
    QRect availableGeometry() const override { return available; }
    QRect screen{0, 0, 1280, 800};
    QRect available{0, 0, 1280, 760};  // a 40-pixel panel at the bottom
};

class FakeFileDialogs : public FileDialogs {
public:
    struct Call {
        bool save;
        QString title, folder, filters, suffix;
    };
    QString openFile(QWidget*, const QString& title, const QString& folder, const QString& filters,
                     const QString& suffix) override;
    QString saveFile(QWidget*, const QString& title, const QString& folder, const QString& filters,
                     const QString& suffix) override;
    QList<Call> calls;
    std::deque<QString> answers;  // "" = cancel
};

class FakeShell : public Shell {
public:
    bool openDocument(const QString& path) override
    {
        opened.append(path);
        return true;
    }
    QStringList opened;
};

class FakeAutostart : public Autostart {
public:
    bool isSet() const override { return on; }
    bool set(const QString& program, const QString& db) override
    {
        if (fails)
            return false;
        on = true;
        command = program + QLatin1Char(' ') + db;
        return true;
    }
    bool remove() override
    {
        if (fails)
            return false;
        on = false;
        return true;
    }
    bool on = false;
    bool fails = false;  // the autostart folder cannot be written
    QString command;
};

class FakeShortcut : public DesktopShortcut {
public:
    bool create(const QString& program, const QString& name, const QString&, const QIcon&) override
    {
        if (fails)
            return false;
        created.append(name + QLatin1Char('=') + program);
        return true;
    }
    QStringList created;
    bool fails = false;
};

class FakeSystemInfo : public SystemInfo {
public:
    QString computerName() const override { return name; }
    QString programDir() const override { return dir; }
    QString programFile() const override { return dir + QLatin1Char('/') + file; }
    QString name = QStringLiteral("station-a");
    QString dir;
    QString file = QStringLiteral("natus5");  // the program's file name in dir
};

class FakeInstanceLock : public InstanceLock {
public:
    InstanceLockResult tryLock(const QString& p) override
    {
        path = p;
        held = answer == InstanceLockResult::Taken;
        return answer;
    }
    void unlock() override { held = false; }
    InstanceLockResult answer = InstanceLockResult::Taken;
    QString path;  // of the last try
    bool held = false;
};

class FakeTray : public Tray {
public:
    struct Balloon {
        QString title, text;
        BalloonIcon icon;
    };
    bool isAvailable() const override { return available; }
    bool add(const QIcon&, const QString& t) override;
    void remove() override { added = false; }
    bool isAdded() const override { return added; }
    void setIcon(const QIcon&) override { ++iconChanges; }
    void setToolTip(const QString& t) override { tip = t; }
    void showBalloon(const QString& title, const QString& text, BalloonIcon icon, int) override
    {
        balloons.append({title, text, icon});
    }
    QPoint cursorPos() const override { return {100, 100}; }
    QRect iconGeometry() const override { return added ? geometry : QRect(); }
    QRect panelGeometry() const override { return panel; }
    QRect geometry;  // empty: the icon's place is not known
    QRect panel;     // empty: the tray host tells no panel
    bool available = true;
    int failAdds = 0;  // the next n adds fail
    int addTries = 0;
    bool added = false;
    QString tip;
    int iconChanges = 0;
    QList<Balloon> balloons;
};

class FakeExcel : public Excel {
public:
    std::unique_ptr<ExcelWriter> writer() override;
    std::unique_ptr<ExcelReader> reader() override;
    // Written workbooks: path -> sheet -> rows of cells.
    QMap<QString, QMap<QString, QList<QStringList>>> books;
    // Workbooks the reader refuses, with the answer it gives.
    QMap<QString, SheetRead> refusals;
    // The rows a workbook's sheet hides, from 0.
    QMap<QString, QSet<int>> hiddenRows;
    // The cells of a workbook whose value cannot be read, by row (from 0).
    QMap<QString, QMap<int, QList<FaultyCell>>> faultyCells;
};

// The fakes in use by the tests.
struct Fakes {
    FakePrompter prompter;
    FakeDialogRunner dialogs;
    FakeClock clock;
    FakeMusic music;
    FakeScreen screen;
    FakeFileDialogs fileDialogs;
    FakeShell shell;
    FakeAutostart autostart;
    FakeShortcut shortcut;
    FakeSystemInfo system;
    FakeInstanceLock instance;
    FakeTray tray;
    ScriptedGateway gateway;
    FakeExcel excel;
    FakeOldDatabases oldDb;
};

// Installs a fresh set of fakes into svc() and returns it.
Fakes& InstallFakes();
Fakes& fakes();
