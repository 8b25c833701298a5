#pragma once
// The work-log file on the station's database: the export (also the
// automatic work-log backup and the archive), reading a file into the
// import's rows, and the import's commit.
#include "rz_file.h"

#include "core/text_sink.h"

#include <functional>
#include <vector>

// Writes the entries (all, or with `ranged` those from `first` to `last`) in
// the tab or the plain form; `archive` then deletes exactly the entries
// written. `automatic` chooses the texts told to `panel`. An empty path
// writes nothing and answers true; false after a failure, told on the panel.
// The file is replaced only when complete.
bool OutRzToTxt(bool automatic, bool plain, bool archive, bool ranged, const QDate& first, const QDate& last,
                const TextSink& panel, const QString& path);

// One listed line of a work-log file.
struct RzImportRow {
    QDate day;
    QString dateText;  // as the line gives it
    QString text;      // whole
    bool dup = false;  // the day has an entry, or a listed row has the day
};

enum class RzFileRead { Listed, Empty, Failed, DupError };
// Reads the entries of a file; `progress` gets the count after each listed
// line. Failed when the file cannot be read, DupError when the database could
// not tell a duplicate (rows emptied in both cases).
RzFileRead ReadRzFile(const QString& path, std::vector<RzImportRow>& rows,
                      const std::function<void(int)>& progress = {});

// -1 when a listed row has that day, 0 otherwise.
int MyRzFiAboutHave(const std::vector<RzImportRow>& listed, const QDate& day);

// Stores the given rows in one transaction on the local connection; the
// number stored, -1 when an entry could not be stored, -2 on another error.
int RzImportCommit(const std::vector<const RzImportRow*>& rows, const std::function<void(int)>& progress = {});
