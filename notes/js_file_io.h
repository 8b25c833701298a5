#pragma once
// The note file on the station's database: the export (also the automatic
// note backup), reading a file into the import's rows, and the import's commit.
#include "js_file.h"
#include "js_manager.h"

#include "core/text_sink.h"

#include <functional>
#include <vector>

// Writes the notes by ascending start: scope 0 all, 1 those ending today or
// later, 2 those ended before today. `automatic` chooses the texts told to
// `panel`. An empty path writes nothing and answers true; false after a
// failure, told on the panel. The file is replaced only when complete.
bool OutJsToTxt(bool automatic, int scope, const TextSink& panel, const QString& path);

// One listed line of a note file.
struct JsImportRow {
    JsFileRow f;
    int icon = 1;       // 1 单次, 2 按天, 3 按周, 4 按月
    bool dup = false;   // a note like it is stored or listed before it
    std::array<QString, kJsColumns> col;
};

enum class JsFileRead { Listed, Empty, Failed };
// Reads the notes of a file; `progress` gets the count after each listed
// line. Failed (rows emptied) when the file cannot be read or a line's
// number field is no number.
JsFileRead ReadJsFile(const QString& path, std::vector<JsImportRow>& rows,
                      const std::function<void(int)>& progress = {});

// -1 when a listed row has that title, start day, time and style (texts
// compared exactly), 0 otherwise.
int MyJsFiAboutHave(const std::vector<JsImportRow>& listed, const QString& title, const QDate& start,
                    const QString& time, const QString& style);

// Stores the given rows in one transaction on the local connection; the
// number stored, -1 when a note could not be stored, -2 on another error.
// Nothing is stored unless all are.
int JsImportCommit(const std::vector<const JsImportRow*>& rows, const std::function<void(int)>& progress = {});
