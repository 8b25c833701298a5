#pragma once
// The import's version choice: what the window offers per version, the test
// of a chosen path's ending, and the run of the chosen loader up to the
// preview (the loaders write nothing to the database).
#include "file_loaders.h"
#include "preview_rows.h"
#include "preview_settings.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The entries of cboVer, newest first.
QStringList VerSelectEntries();

// The second file-type option of a version: its caption and whether it is
// shown (and enabled).
struct SecondOption {
    QString caption;
    bool shown = false;
};
SecondOption VerSecondOption(int version);
// Panel 1's text after a version change ("" for all but 4.x).
QString VerChangeHint(int version);

struct BrowseRule {
    int kind = 0;          // of MyOpenFileDlg
    QString title;         // the dialog's title
    QStringList endings;   // accepted endings, upper case
    QString message;       // panel 1 when the path ends otherwise
};
BrowseRule VerBrowseRule(int version, bool second);
// The trimmed path ends with one of the rule's endings (case ignored).
bool PathEndingAccepted(const QString& path, const BrowseRule& rule);

// What one import hands to the preview and the commit.
struct ImportSession {
    FileVersion version = FileVersion::V52;
    bool workbook = false;
    QString path;
    QString title;    // the loader's title
    QString caption;  // the preview's caption
    LoadedFile file;  // records (with remarks and card histories) and kept settings lines
    FiSettings fi;
    PreviewRows rows;
    bool haveLines() const { return !file.cfg.isEmpty(); }
};

// The version window as the loaders use it.
class LoaderPort : public DuplicateProbes {
public:
    virtual void setPanel(const QString& text) = 0;
    // The preview, modal over the version window; returns when it closed.
    virtual void showPreview(ImportSession& session) = 0;
    // The previous version's database window, modal.
    virtual void showMdbV40(const QString& path) = 0;
};

// OK of the version window: the loader of the version (and, for 5.2 and
// 4.x, of the option) on `path`.
void RunImport(int version, bool second, const QString& path, const QDateTime& now, LoaderPort& port);
