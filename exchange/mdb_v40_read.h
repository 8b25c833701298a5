#pragma once
// What the import takes from the previous version's database: its category
// tabs, the department lists of its class tables, its two gateway accounts and
// its settings row, and the settings list those give.
#include "core/fixed_text.h"
#include "platform/old_database.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

// The old tishidata row, as far as the import reads it.
struct MdbV40Setup {
    FixedText<1> strC_S;
    FixedText<50> strServer;
    FixedText<50> strShare;
    uint8_t intQipao = 0, intQpInit = 0, intQpTime = 0;
    FixedText<5> strQpTime;
    uint8_t intFudong = 0, intFdInit = 0, intFdTime = 0;
    FixedText<5> strFdTime;
    uint8_t intMusic = 0, intMcInit = 0, intMcTime = 0;
    FixedText<5> strMcTime;
    FixedText<100> strMcFile;
    // intDw, intZq, intCy, intJs, intMq, intFq, intFl, intEt, intQx, intQr, intSd
    std::array<uint8_t, 11> festivals{};
    uint8_t intNums = 0;
    std::array<FixedText<1>, 10> DxTxFlags;
    std::array<FixedText<31>, 10> DxTxUser;
    std::array<FixedText<188>, 10> DxTxContent;
    std::array<int16_t, 10> DxTxTqDays{};
    uint8_t DxTxRetryNums = 0;
    FixedText<5> DxSendTime;
    FixedText<10> DxYyTail;
    FixedText<10> strInitType;
    uint8_t intManyue = 0;
};

// The festival names and columns of MdbV40Setup::festivals, in its order
// (the columns have the same names in both versions).
extern const std::array<const char*, 11> kMdbV40Festivals;
extern const std::array<const char*, 11> kMdbV40FestivalColumns;
// The eight old class tables, tab order.
extern const std::array<const char*, 8> kMdbV40ClassTables;

struct MdbV40Data {
    std::array<QString, 8> tabCaption;  // by TabType.ID 1..8
    std::array<QString, 8> tabName;
    std::array<std::optional<QStringList>, 8> classLists;  // kMdbV40ClassTables order
    std::array<QString, 2> user;                           // customer, application account
    std::array<QString, 2> userFlag{QStringLiteral("0"), QStringLiteral("0")};
    MdbV40Setup setup;
    bool categoryFlag = false;  // TabType was read
    bool settingsFlag = false;  // dxuser and tishidata were read
};

// Each true on success. A failed read leaves what it fills empty.
bool GetMdbV40TabType(OldDatabase& db, MdbV40Data& d);
// Table 1..8; true when the table had at least one row.
bool GetMdbV40Class(OldDatabase& db, int table, QStringList& list);
// Exactly the first two rows; on failure both accounts empty with flag "0".
bool GetMdbV40DxUser(OldDatabase& db, MdbV40Data& d);
bool GetMdbV40Setup(OldDatabase& db, MdbV40Setup& setup);

// The department list of tab k (1..8) by its class table's name; none when
// the name is none of the eight or the table gave no list.
const std::optional<QStringList>& MdbV40TabClassList(const MdbV40Data& d, int k);

// The rows of the settings list (item, content) for what was read.
QList<QPair<QString, QString>> MdbV40SettingRows(const MdbV40Data& d);
