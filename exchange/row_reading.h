#pragma once
// What a row of a list holds when it holds a name: a contact, or a line of
// the sheet that only sits among them (a note or a signature, a total, a
// group's title), judged by what its name says and whether it holds a
// phone, never by one value its field cannot take. Where the row stands in
// the sheet its reader judges first (ContactRows). A name is judged on the line it
// is read from (NameLine), without what is noted after it in brackets, and
// blanks of every width are none of a value, as the fields read them.
#include "platform/services.h"

#include <QStringView>
#include <cstdint>
#include <span>

enum class RowReading : uint8_t { Contact, Note, Total, Group };

// Why a row that holds a name is listed unticked, as the preview tells it
// beside the row: by what the row says, or by where it stands against the
// list's people.
enum class RowWhy : uint8_t {
    None,
    Label,         // a label with its value, a note's or a signature's words
    SheetTitle,    // the sheet's title
    DateOrNumber,  // a date, a year, a number or marks alone where the name goes
    Closes,        // what closes a list: 以下空白, 完, END
    Total,         // a subtotal, a total, a count of people
    TotalsRow,     // the row a sheet's table names its totals row
    GroupTitle,    // the title of a group of the rows after it
    GroupCount,    // a group's title with its count, under the last person
    Unreadable,    // a name of bytes that are no characters of the file's encoding
    AboveTitles,   // above the first row of titles
    PageHeading,   // above a row of titles a printed list repeats
    BeforePeople,  // above the first person, holding nothing of what persons hold
    AfterPeople,   // under the last person, the same
    AfterGap,      // a name alone after an empty row under the last person
    BetweenPeople  // between people, the same, and no name of a person
};

// What a row reads as, and why where it is no contact.
struct RowRead {
    RowReading reading = RowReading::Contact;
    RowWhy why = RowWhy::None;
};

// A row as the program's own export writes it (a category, a balance, the
// days ahead and the greeting switch): a contact whatever its name, and the
// only row above a sheet's titles that is.
bool IsExportRow(std::span<const QStringView> cells);
// A row of more than one value, its cells the export's columns: judged by
// its name, never by a value its field cannot take (that goes to the
// remark), and a contact wherever it holds a phone number but beside a
// label. A name whose value cannot be read (`faulty`, but a formula's result
// to be computed again, judged as the file holds it) is not judged.
RowRead ReadRowOfValues(std::span<const QStringView> cells, std::span<const FaultyCell> faulty = {});
// A row whose one value is the name.
RowRead ReadNameAlone(QStringView name);
// A name of nothing but the character that stands for bytes the file's
// encoding does not read ("�"), and marks.
bool NameUnreadable(QStringView name);
// A phone number: one of seven digits or more, as people write it.
bool IsPhoneNumber(QStringView value);
// A name as people write a person's: a Chinese name (a surname of the
// common ones and one or two characters, a compound surname and one or
// two, the names of minorities parted by "·"), such a name with a title
// (王女士, 李老师, 老王, 小美), a rarer Han block's characters, which are
// kept for names; or words of letters of another script, each begun with a
// capital in Latin (Kim Minsu, Nguyễn Thị Hoa, たなか ゆい), no word of a
// sheet's own among them. A shop's words (活动, 生日礼品, 公众号) are none.
bool ReadsAsPersonName(QStringView name);
// A category that is a kind of contacts people file them under: 客户, VIP.
bool NamesAKind(QStringView category);
// A name alone that is a group's title with its count ("金卡会员 12人"):
// under the last contact, a total.
bool CountsGroup(QStringView name);
// A row of one value that names a group of the rows after it: one whose
// category or department (`type`, `cls`) is that value.
bool NamesGroupOf(QStringView name, QStringView type, QStringView cls);
