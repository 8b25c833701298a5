#include "factories.h"
#include "desktop_entry.h"

#include "platform/services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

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

}  // namespace

Autostart* MakeRealAutostart() { return new RealAutostart; }
