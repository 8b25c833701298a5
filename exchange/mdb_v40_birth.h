#pragma once
// The contacts of the previous version's database as rows of the import
// preview (the same 50 columns and duplicate marks), each with its full remark.
#include "core/text_sink.h"
#include "platform/old_database.h"
#include "preview_rows.h"

#include <QString>
#include <vector>

struct MdbV40Rows {
    std::vector<PreviewRow> rows;  // key "R" + reading position
    std::vector<QString> beizhu;   // the full trimmed remark, by reading position
    PreviewIndex index;            // of `rows`, for the probes below

    // Probes over the rows listed so far: -1 found, 0 not (or a blank number).
    int MyMdbV40AboutHave(const QString& type, const QString& name, const QString& cls) const;
    int MyMdbV40NoHave(const QString& no) const;
    int MyMdbV40TelHave(const QString& tel) const;
};

// The listing's birthday text: "YYYY-MM-DD" for a solar birthday, "YYYY-MM-DD"
// or "YYYY-闰MM-DD" for a lunar one, from the old columns strGl, blnIsGl and
// strNL; empty when strGl is blank or the old date is unreadable.
QString MdbV40BirthdayText(const QString& strGl, const QString& blnIsGl, const QString& strNL);

// Reads the old `birthday` in the order of its Type and lists every contact
// that has a name (as the text loaders pass over a nameless line), marking
// repeats against the database (`db`) and the rows before it. `count`
// receives the number of those contacts once they are read. False with the
// status text said on `status` when the reading stopped (the warning of a
// damaged database when a probe of it failed on the damage); the rows listed
// so far stay (the one being read with its name only, unticked).
bool GetandDispMdbV40Birth(OldDatabase& old, DuplicateProbes& db, MdbV40Rows& out, const TextSink& status,
                           const std::function<void(int)>& count = {});
