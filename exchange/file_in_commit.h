#pragma once
// What 确定(&Y) of the import preview does: the settings in one transaction,
// the station brought up to date, the ticked rows in a second transaction,
// the contacts reloaded and the main window redrawn.
#include "import_commit.h"
#include "import_settings.h"

// The two status panels the commit writes, and the main window.
class FileInPort : public ImportMainPort {
public:
    // Panel 1 of the preview and of the version window.
    virtual void setPanels(const QString& text) = 0;
    // Panel 1 of the version window only.
    virtual void setVerSelectPanel(const QString& text) = 0;
};

struct FileInInput {
    FiSettings* fi = nullptr;       // the preview's state (slot 20's switch may change)
    bool haveLines = false;         // the file had settings lines
    const std::vector<PreviewRow>* rows = nullptr;  // in the list's order
    const LoadedFile* file = nullptr;               // remarks and card histories by key
    QString caption;                                // the preview's caption
};

enum class FileInOutcome {
    Refused,         // both the file and the station hold an SMS channel
    SettingsFailed,  // nothing written; the preview stays open
    Close,           // the preview closes
};

FileInOutcome FileInCommit(const FileInInput& in, FileInPort& port);
