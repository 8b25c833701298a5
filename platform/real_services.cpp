#include "real_services.h"

#include "ansi_codec.h"
#include "services.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QLockFile>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QPushButton>
#include <QCursor>
#include <QScreen>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>
#include <QSystemTrayIcon>
#include <QTextStream>
#include <QUrl>
#include <QSaveFile>

namespace {

class RealPrompter : public Prompter {
public:
    int msgBox(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons,
               int defaultButton) override
    {
        QMessageBox box;
        box.setWindowTitle(title);
        box.setText(text);
        switch (icon) {
        case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        }
        QMessageBox::StandardButtons b = QMessageBox::Ok;
        switch (buttons) {
        case MsgButtons::Ok: b = QMessageBox::Ok; break;
        case MsgButtons::OkCancel: b = QMessageBox::Ok | QMessageBox::Cancel; break;
        case MsgButtons::YesNo: b = QMessageBox::Yes | QMessageBox::No; break;
        case MsgButtons::YesNoCancel: b = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
        }
        box.setStandardButtons(b);
        box.setDefaultButton(toQt(defaultButton));
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        switch (box.exec()) {
        case QMessageBox::Yes: return MsgYes;
        case QMessageBox::No: return MsgNo;
        case QMessageBox::Cancel: return MsgCancel;
        default: return MsgOk;
        }
    }

private:
    static QMessageBox::StandardButton toQt(int r)
    {
        switch (r) {
        case MsgYes: return QMessageBox::Yes;
        case MsgNo: return QMessageBox::No;
        case MsgCancel: return QMessageBox::Cancel;
        default: return QMessageBox::Ok;
        }
    }
};

class RealDialogRunner : public DialogRunner {
public:
    int exec(QDialog* dialog) override { return dialog->exec(); }
};

class RealClock : public Clock {
public:
    RealClock() { timer_.start(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 msecs() const override { return timer_.elapsed(); }

private:
    QElapsedTimer timer_;
};

class RealMusic : public Music {
public:
    void play(const QString& file) override
    {
        // Without an audio output creating the player is pointless (and without
        // the multimedia plugins it crashes), so it is made on first real use.
        if (QMediaDevices::audioOutputs().isEmpty() || !QFileInfo::exists(file))
            return;
        if (!player_) {
            player_ = new QMediaPlayer(QCoreApplication::instance());
            output_ = new QAudioOutput(player_);
            player_->setAudioOutput(output_);
        }
        player_->setSource(QUrl::fromLocalFile(file));
        player_->play();
    }
    void stop() override
    {
        if (player_)
            player_->stop();
    }

private:
    QMediaPlayer* player_ = nullptr;
    QAudioOutput* output_ = nullptr;
};

class RealScreen : public Screen {
public:
    QRect geometry() const override
    {
        QScreen* s = QGuiApplication::primaryScreen();
        return s ? s->geometry() : QRect(0, 0, 1024, 768);
    }
    QRect availableGeometry() const override
    {
        QScreen* s = QGuiApplication::primaryScreen();
        return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    }
};

class RealFileDialogs : public FileDialogs {
public:
    QString openFile(QWidget* owner, const QString& title, const QString& folder, const QString& filters,
                     const QString& suffix) override
    {
        return run(owner, title, folder, filters, suffix, false);
    }
    QString saveFile(QWidget* owner, const QString& title, const QString& folder, const QString& filters,
                     const QString& suffix) override
    {
        return run(owner, title, folder, filters, suffix, true);
    }

private:
    static QString run(QWidget* owner, const QString& title, const QString& folder, const QString& filters,
                       const QString& suffix, bool save)
    {
        QFileDialog d(owner, title, folder);
        d.setNameFilters(filters.split(QStringLiteral(";;")));
        d.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        d.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (suffix != QLatin1String("*"))
            d.setDefaultSuffix(suffix);
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
            return {};
        return d.selectedFiles().first();
    }
};

class RealShell : public Shell {
public:
    bool openDocument(const QString& path) override
    {
        const QFileInfo fi(path);
        // Documents only: never hand an executable to the desktop.
        if (!fi.exists() || !fi.isFile() || fi.isExecutable())
            return false;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(fi.absoluteFilePath()));
    }
};

// Quotes one argument of a desktop entry's Exec line.
QString execQuote(const QString& arg)
{
    QString a = arg;
    a.replace(QLatin1String("\\"), QLatin1String("\\\\"))
        .replace(QLatin1String("\""), QLatin1String("\\\""))
        .replace(QLatin1String("`"), QLatin1String("\\`"))
        .replace(QLatin1String("$"), QLatin1String("\\$"))
        .replace(QLatin1String("%"), QLatin1String("%%"));
    return QLatin1Char('"') + a + QLatin1Char('"');
}

bool writeDesktopEntry(const QString& file, const QString& name, const QString& exec, const QString& workDir)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&f);
    out << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << exec << "\n";
    if (!workDir.isEmpty())
        out << "Path=" << workDir << "\n";
    out << "Terminal=false\n";
    out.flush();
    return f.commit();
}

class RealAutostart : public Autostart {
public:
    bool isSet() const override { return QFileInfo::exists(file()); }
    bool set(const QString& program, const QString& dbPath) override
    {
        return writeDesktopEntry(file(), QStringLiteral("natus5"), execQuote(program) + QLatin1Char(' ') + execQuote(dbPath),
                                 QString());
    }
    bool remove() override { return !QFileInfo::exists(file()) || QFile::remove(file()); }

private:
    static QString file()
    {
        QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
        if (config.isEmpty())
            config = QDir::homePath() + QStringLiteral("/.config");
        return config + QStringLiteral("/autostart/natus5.desktop");
    }
};

class RealShortcut : public DesktopShortcut {
public:
    bool create(const QString& program, const QString& name, const QString& workDir) override
    {
        const QString desk = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        if (desk.isEmpty())
            return false;
        return writeDesktopEntry(desk + QLatin1Char('/') + name + QStringLiteral(".desktop"), name,
                                 execQuote(program), workDir);
    }
};

class RealSystemInfo : public SystemInfo {
public:
    QString computerName() const override { return QSysInfo::machineHostName(); }
    QString programDir() const override { return QCoreApplication::applicationDirPath(); }
};

class RealInstanceLock : public InstanceLock {
public:
    explicit RealInstanceLock(const QString& path) : lock_(path) { lock_.setStaleLockTime(0); }
    // QLockFile notices a lock left by a killed process and takes it over.
    bool tryLock() override { return lock_.tryLock(0); }
    void unlock() override { lock_.unlock(); }

private:
    QLockFile lock_;
};

class RealTray : public Tray {
public:
    bool isAvailable() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }
    bool add(const QIcon& icon, const QString& tip) override
    {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            return false;
        if (!icon_) {
            icon_ = new QSystemTrayIcon(QCoreApplication::instance());
            QObject::connect(icon_, &QSystemTrayIcon::activated, icon_, [this](QSystemTrayIcon::ActivationReason r) {
                if (!onClick)
                    return;
                switch (r) {
                case QSystemTrayIcon::Trigger: onClick(TrayClick::Left); break;
                case QSystemTrayIcon::Context: onClick(TrayClick::Right); break;
                case QSystemTrayIcon::DoubleClick: onClick(TrayClick::Double); break;
                case QSystemTrayIcon::MiddleClick: onClick(TrayClick::Middle); break;
                default: break;
                }
            });
        }
        icon_->setIcon(icon);
        icon_->setToolTip(tip);
        icon_->show();
        return icon_->isVisible();
    }
    void remove() override
    {
        if (icon_)
            icon_->hide();
    }
    bool isAdded() const override { return icon_ && icon_->isVisible(); }
    void setIcon(const QIcon& icon) override
    {
        if (icon_)
            icon_->setIcon(icon);
    }
    void setToolTip(const QString& tip) override
    {
        if (icon_)
            icon_->setToolTip(tip);
    }
    void showBalloon(const QString& title, const QString& text, BalloonIcon icon, int msecs) override
    {
        if (!icon_)
            return;
        QSystemTrayIcon::MessageIcon i = QSystemTrayIcon::NoIcon;
        switch (icon) {
        case BalloonIcon::None: i = QSystemTrayIcon::NoIcon; break;
        case BalloonIcon::Info: i = QSystemTrayIcon::Information; break;
        case BalloonIcon::Warning: i = QSystemTrayIcon::Warning; break;
        case BalloonIcon::Error: i = QSystemTrayIcon::Critical; break;
        }
        icon_->showMessage(title, text, i, msecs);
    }
    QPoint cursorPos() const override { return QCursor::pos(); }

private:
    QSystemTrayIcon* icon_ = nullptr;
};

class RealSerialPort : public SerialPort {
public:
    bool open(const QString& name, int baud) override
    {
        port_.setPortName(name);
        port_.setBaudRate(baud);
        port_.setDataBits(QSerialPort::Data8);
        port_.setParity(QSerialPort::NoParity);
        port_.setStopBits(QSerialPort::OneStop);
        port_.setFlowControl(QSerialPort::NoFlowControl);
        return port_.open(QIODevice::ReadWrite);
    }
    void close() override { port_.close(); }
    bool isOpen() const override { return port_.isOpen(); }
    qint64 write(const QByteArray& data) override { return port_.write(data); }
    qint64 bytesToWrite() const override { return port_.bytesToWrite(); }
    QByteArray readAll() override { return port_.readAll(); }
    void clear() override { port_.clear(); }
    QString errorString() const override { return port_.errorString(); }

private:
    QSerialPort port_;
};

class RealSerialPorts : public SerialPorts {
public:
    QStringList available() const override
    {
        QStringList names;
        for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts())
            names << p.systemLocation();
        return names;
    }
    std::unique_ptr<SerialPort> create() override { return std::make_unique<RealSerialPort>(); }
};

// The gateway vendor's library, named in natus5.ini ([Gateway] Library=...).
// Without one every call answers 0: neither success nor a network failure.
class RealGateway : public SmsGateway {
public:
    RealGateway()
    {
        QSettings ini(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("natus5.ini")),
                      QSettings::IniFormat);
        const QString path = ini.value(QStringLiteral("Gateway/Library")).toString().trimmed();
        if (path.isEmpty())
            return;
        lib_.setFileName(path);
        if (!lib_.load())
            return;
        reg_ = reinterpret_cast<RegisterFn>(lib_.resolve("Register"));
        unreg_ = reinterpret_cast<Fn1>(lib_.resolve("UnRegister"));
        balance_ = reinterpret_cast<Fn2>(lib_.resolve("GetBalance"));
        price_ = reinterpret_cast<Fn2>(lib_.resolve("GetPrice"));
        send_ = reinterpret_cast<Fn4>(lib_.resolve("SendSMS"));
        sche_ = reinterpret_cast<Fn5>(lib_.resolve("SendScheSMS"));
    }
    bool loaded() const override { return reg_ && unreg_ && balance_ && price_ && send_ && sche_; }
    int Register(const QByteArray& account, const QByteArray& password) override
    {
        if (!loaded())
            return 0;
        return reg_(account.constData(), password.constData(), "x", "x", "x", "x", "x", "x", "x", "x");
    }
    int UnRegister(const QByteArray& account) override { return loaded() ? unreg_(account.constData()) : 0; }
    int GetBalance(const QByteArray& account, QByteArray& balance) override { return buffer(balance_, account, balance); }
    int GetPrice(const QByteArray& account, QByteArray& price) override { return buffer(price_, account, price); }
    int SendSMS(const QByteArray& account, const QByteArray& numbers, const QByteArray& text) override
    {
        return loaded() ? send_(account.constData(), numbers.constData(), text.constData(), "5") : 0;
    }
    int SendScheSMS(const QByteArray& account, const QByteArray& numbers, const QByteArray& text,
                    const QByteArray& when14) override
    {
        return loaded() ? sche_(account.constData(), numbers.constData(), text.constData(), when14.constData(), "5")
                        : 0;
    }

private:
    using RegisterFn = int (*)(const char*, const char*, const char*, const char*, const char*, const char*,
                               const char*, const char*, const char*, const char*);
    using Fn1 = int (*)(const char*);
    using Fn2 = int (*)(const char*, char*);
    using Fn4 = int (*)(const char*, const char*, const char*, const char*);
    using Fn5 = int (*)(const char*, const char*, const char*, const char*, const char*);

    int buffer(Fn2 fn, const QByteArray& account, QByteArray& out)
    {
        if (!loaded())
            return 0;
        char buf[11];
        memset(buf, ' ', 10);
        buf[10] = 0;
        const int r = fn(account.constData(), buf);
        buf[10] = 0;
        out = QByteArray(buf, 10);
        return r;
    }

    QLibrary lib_;
    RegisterFn reg_ = nullptr;
    Fn1 unreg_ = nullptr;
    Fn2 balance_ = nullptr, price_ = nullptr;
    Fn4 send_ = nullptr;
    Fn5 sche_ = nullptr;
};

}  // namespace

void InstallRealServices(const QString& lockPath)
{
    Services& s = svc();
    s.prompter = new RealPrompter;
    s.dialogs = new RealDialogRunner;
    s.clock = new RealClock;
    s.music = new RealMusic;
    s.screen = new RealScreen;
    s.fileDialogs = new RealFileDialogs;
    s.shell = new RealShell;
    s.autostart = new RealAutostart;
    s.shortcut = new RealShortcut;
    s.system = new RealSystemInfo;
    QString lock = lockPath;
    if (lock.isEmpty()) {
        QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (dir.isEmpty())
            dir = QDir::tempPath();
        lock = dir + QStringLiteral("/natus5.lock");
    }
    s.instance = new RealInstanceLock(lock);
    s.tray = new RealTray;
    s.serial = new RealSerialPorts;
    s.gateway = new RealGateway;
    s.excel = nullptr;  // the workbook reader and writer come with the data exchange
}
