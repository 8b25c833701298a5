#pragma once
// The settings a version-5 contacts file carries, as the import preview reads
// them from the kept settings lines, and the rows of its settings list.
#include "core/records.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

struct FiJfRuleRec {
    int16_t int100Days = 0;
    int16_t intTc = 0;
    QString strJfLw;
};

struct FiCzDxRec {
    int32_t CzDxDay = 0;
    QString CzDxContent;  // at most 148 characters
};

struct FiSettings {
    // Caption and class-table name of tabs 1..8 (index 0 = tab 1).
    std::array<QPair<QString, QString>, 8> FiTabType;
    // The file's values of khclass .. qtclass (fixed order); absent without a section.
    std::array<std::optional<QStringList>, 8> FiClassList;
    std::optional<QStringList> FiChenhuList;
    SetupRec FiSetup;
    DxSetupRec FiDxSetup;
    FiJfRuleRec FiJfRule;
    std::optional<std::vector<FiCzDxRec>> FiCzDx;
    bool othersRead = false;
    bool dxcontentsRead = false;

    bool full() const { return othersRead && dxcontentsRead; }
};

// The fixed names of the eight class tables, in file and commit order.
const std::array<QString, 8>& FiClassTables();

// Reads the kept settings lines into `out` (emptied first; FiSetup starts as
// `station`). False when a value that must be a number is none (the loader
// then reports the failed import).
bool ReadFiSettings(const QStringList& cfg, const SetupRec& station, FiSettings& out);

// The others values (numbered from 1 after the check value) laid on FiSetup,
// FiDxSetup and FiJfRule; `v17` for "[others17]". False on a bad number.
bool GetFiOthers(const QStringList& values, bool v17, FiSettings& fi);
// The template texts (values after the check value); `v26` for "[dxcontents26]".
void GetFiDxContents(const QStringList& values, bool v26, FiSettings& fi);

// The settings list of the preview: (item, content) rows; none without lines.
QList<QPair<QString, QString>> FiSettingsRows(const FiSettings& fi, bool haveLines);
