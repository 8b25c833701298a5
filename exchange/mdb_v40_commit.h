#pragma once
// Writing what was read from the previous version's database: the categories,
// departments and settings in one transaction, then the ticked contacts in a
// second one, with the main window shown again afterwards.
#include "core/text_sink.h"
#include "mdb_v40_birth.h"
#include "mdb_v40_read.h"

#include <QString>
#include <vector>

// What the commit asks of the main window.
class MdbV40Main {
public:
    virtual ~MdbV40Main() = default;
    // MyDisplayBirth, then TabStrip1_Click without taking the focus.
    virtual void redisplay() = 0;
    // Switches tmrSjDxStack or tmrCS_sjdx.
    virtual void setTimer(const QString& name, bool on) = 0;
};

enum class MdbV40Outcome {
    Refused,       // an old account meets a registered channel: nothing written
    ConfigFailed,  // the configuration was rolled back
    Done,          // the window closes (the records may have failed)
};

struct MdbV40Commit {
    QString path;     // the old file
    QString caption;  // the window's caption
    const MdbV40Data* data = nullptr;
    const std::vector<QString>* beizhu = nullptr;
    TextSink here;    // this window's status panel
    TextSink caller;  // the version window's status panel
    MdbV40Main* main = nullptr;
};

// `rows` in the list's order, with their tick states.
MdbV40Outcome CommitMdbV40(const MdbV40Commit& c, const std::vector<PreviewRow>& rows);
