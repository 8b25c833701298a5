#include "factories.h"
#include "desktop_entry.h"

#include "platform/services.h"

#include <QStandardPaths>

namespace {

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

}  // namespace

DesktopShortcut* MakeRealDesktopShortcut() { return new RealShortcut; }
