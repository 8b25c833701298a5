#pragma once
// What the notes subsystem keeps per station: today's occurrence lists and
// reminder texts, and the hand-overs between its windows.
#include "notes/notes_services.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

struct NotesState {
    // Today's occurrences and the note-SMS list (gJsTxToday, gJsTxDx).
    std::vector<JsTxOccRec> gJsTxToday;
    bool gJsTxTodayHave = false;
    std::vector<JsTxOccRec> gJsTxDx;
    bool gJsTxDxHave = false;
    // The day-list text of today (the ticker text is Station::gJsNotify).
    QString gJsToday;
    // The day today's list was built for; a null date before the first build.
    QDate todayBuiltFor;
    // What ProcJsNotify saw on its last call.
    QString lastNotify;
    std::array<QString, 3> lastStatus;

    JsTxEditRec gJsTxEdit;
    QString gCodeSelect;
    bool gLeiBieChanged = false;

    // Rows of the open day list.
    QStringList gJsProcDate;
    std::vector<int32_t> gJsProcId;
    QStringList gJsProcItem;
    int gJsProcIdx = 0;

    bool gRzEditOK = false;
    QString gRzEditStart;
    QString gRzEditContent;
};

// The state of the current station.
NotesState& js();
