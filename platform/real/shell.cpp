/*
 * Opens a document with the desktop's own handler, once the path proves to be an existing regular
 * file without execute permission; otherwise it answers false.
 */
#include "factories.h"

#include "platform/services.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

class RealShell : public Shell {
public:
    bool openDocument(const QString& path) override
    {
        const QFileInfo fi(path);
        // Documents only: never hand an executable to the desktop.
        if (!fi.exists() || !fi.isFile() || fi.isExecutable())
            return false;
        // The URL needs the absolute path.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(fi.absoluteFilePath()));
    }
};

}  // namespace

Shell* MakeRealShell() { return new RealShell; }
