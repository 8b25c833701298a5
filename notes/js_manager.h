#pragma once
// What the note manager shows and hands over, without widgets: its rows, the
// editor's hand-over for a new or an edited note, storing what the editor
// returned, and the refresh after notes changed.
#include "js_state.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

constexpr int kJsColumns = 12;

// One row of the note manager's list.
struct JsListRow {
    int32_t Id = 0;
    int icon = 1;  // 1 单次, 2 按天, 3 按周, 4 按月
    std::array<QString, kJsColumns> col;
    QColor color;  // the colour of the receivable mark
};

// The column headers, their widths in twips, and the find labels ("[提醒标题]查询", ...).
QString JsColumnHeader(int column);
int JsColumnWidth(int column);
QString JsFindLabel(int column);
// The find field's tip for a sort column.
QString JsFindTip(int column);

// The notes of a filter in ascending start order. mode 0: all; 1: those whose
// span meets from..to. category "全部类别": every category, else the notes
// whose trimmed category equals it trimmed (" " lists those without one).
// False on a database error, with the rows read before it in `rows`.
bool ReadJsRows(int mode, const QString& category, const QDate& from, const QDate& to,
                std::vector<JsListRow>& rows);
// The row of a note from the editor's hand-over (after an add or an edit).
JsListRow JsRowFromEdit(int32_t Id, const JsTxEditRec& e);
// Remark column: whole up to 100 characters, else 97 and ">>>".
QString JsShownRemark(const QString& remark);
// The colour of a receivable mark.
QColor JsFlagColor(const QString& flag);

// The hand-over for a new note on `day` (the three add commands).
JsTxEditRec JsNewEdit(const QDate& day, const QString& presetTitle, const QString& category);
// The hand-over for editing the note of a row; `remark` is the whole remark.
JsTxEditRec JsEditFromRow(const JsListRow& row, const QString& remark);

// Stores what the editor returned: a new note (its ID, or -1), or changes
// note Id (1, or -1).
int32_t JsStoreNew(const JsTxEditRec& e);
int16_t JsStoreEdit(int32_t Id, const JsTxEditRec& e);
// After notes were added, changed, deleted or imported: today's lists, the
// reminder, the note-SMS list (on a master or an online slave) and the
// automatic note backup.
void JsAfterNotesChanged();

// The notes whose whole remark holds the text, in ascending start order;
// false on a database error.
bool FindJsRemark(const QString& text, std::vector<int32_t>& ids);
