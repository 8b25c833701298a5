#pragma once
// Reading a contact file of a chosen version into import records: the settings
// lines of a version-5 file's block that pass their checks, and every line
// that holds a contact, with its greeting switch settled.
#include "import_record.h"
#include "preview_cells.h"
#include "row_reading.h"

#include "core/text_sink.h"
#include "platform/services.h"
#include "platform/text_lines.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

enum class FileVersion { V52, V51, V50, V4x, V31, V30, V20, V10 };

// A file of v5.0, v5.1 or v5.2, the versions that carry settings.
inline bool IsV5(FileVersion v) { return v == FileVersion::V52 || v == FileVersion::V51 || v == FileVersion::V50; }

// What a row that holds a name reads as where it is no contact: a heading
// of the sheet (above its titles, or above its first contact), a note or a
// signature line among or under the contacts, a subtotal or total, the
// title of a group of the contacts after it. Such a row is listed unticked,
// and named in the preview by its row.
enum class RowDoubt : uint8_t { None, Heading, Note, Total, Group };

// A contact a loader took: the columns of its preview row (whose texts hold
// all of the record the preview shows and the commit stores), and beside
// them its remark and card history whole.
struct ImportRecord {
    PreviewCells columns;
    QString beizhu, jifenProc;
    bool hidden = false;  // a row the workbook's sheet hides
    RowDoubt doubt = RowDoubt::None;
    bool merged = false;  // a row given a value of cells merged above it (SheetRow::merged)
    int keptValues = 0;   // values kept whole in its remark
    qint64 row = 0;       // its row in the sheet, or its line in the file, from 1
    uint8_t values = 0;     // how many values its row holds, up to 255
    bool exported = false;  // a row as the program's export writes it (IsExportRow)
    RowWhy why = RowWhy::None;  // why it is listed unticked (doubt)
    // Listed ticked, it holds nothing of what most of the list's people
    // hold (a phone, a date, a card): the preview names it.
    bool thin = false;
    uint64_t filled = 0;  // the columns of the export (bit c for column c) its row holds a value in
    uint64_t unread = 0;  // those of them whose value could not be read (CellFault)
    uint64_t wordsOnly = 0;  // its columns of a date or a card number that hold words alone (ImportLine::wordsOnly)
};
// The record of a parsed line of a version's file.
ImportRecord TakenRecord(const ImportLine& line, FileVersion v);

// Cells of a workbook whose value could not be read (CellFault), in the rows
// taken and in those told of for want of a name: their fields stay empty, and
// the preview says how many of each kind, naming the first few. So for the
// formulas' results that a workbook asks to be computed again: they are read
// as the file holds them, and named.
struct UnreadCells {
    static constexpr int kNamed = 3;  // how many the preview names (of hidden rows too)
    struct Place {
        qint64 row;  // in the sheet, from 1
        int column;
    };
    struct Tally {
        int count = 0;
        std::vector<Place> first;  // the first kNamed, in the sheet's order
    };
    Tally noResult, errors, stale;
    // Rows whose only values are formulas saved without their results, or
    // whose results are the 0 a writer stores for each formula it does not
    // compute: what they show is not known (a formula filled down past a
    // list's last row shows nothing), so they are no rows of the list,
    // neither contacts nor rows without a name. Their cells are counted in
    // `noResult` (those rows that hold one) or `stale` (the others).
    int noResultRows = 0, staleRows = 0;

    void add(qint64 row, const FaultyCell& cell);
    // Those of rows after the ones added so far.
    void add(const UnreadCells& later);
};

struct LoadedFile {
    std::deque<ImportRecord> records;  // grown one at a time, never moved
    QStringList cfg;  // kept settings lines, in file order
    // The file's own settings block failed a check: none of it is kept, and
    // the import says so rather than report settings it did not take.
    bool cfgDamaged = false;
    // The values of the records that no field took as the file writes them,
    // each kept whole in its record's remark (ImportLine::kept).
    int keptValues = 0;
    // Rows of a list that hold values but no name, which is no contact: the
    // preview says how many.
    int nameless = 0;
    // Rows of one value above a row of titles, their caption: passed
    // over, the preview says how many and names the first few.
    int captions = 0;
    QStringList captionTexts;
    // Cells past the columns a sheet is read for that hold a value: the
    // preview says how many were not read.
    qint64 outside = 0;
    UnreadCells unread;
    // A text file's encoding as it was read, and the bytes of it that are no
    // character there (ReadUserText).
    QString encoding;
    qint64 badBytes = 0;
    QList<qint64> badLines;  // the lines of the first few, as its rows are numbered
    // How its lines ended: where in more than one way, every line end is
    // one, and the preview says so.
    TextLineEnds lineEnds;
    // A workbook's sheet read, and its other worksheets that hold values,
    // which are not read (ExcelReader::otherSheets).
    QString sheet;
    QStringList otherSheets;
    QString error;    // the panel text of a failure; empty on success
};

// The words naming a version's source, and its title.
QString SourceWords(FileVersion v);
QString LoaderTitle(FileVersion v);

// A file that holds more remarks and card histories than an import holds
// (kImportTextChars) is refused whole, with this text after its title's
// "失败!".
QString TooMuchText();

// What the preview says of a file whose lines ended in more than one way;
// empty for one of one way.
QString LineEndsText(const TextLineEnds& ends);

// Why a text file larger than any import holds (kImportTextFileBytes) is
// refused, after its title's "失败!".
QString TooLargeTextFile(qint64 bytes);

// Reads a text file of the version, in the encoding its writer used
// (ReadUserText), by its lines (ForEachTextLine; the cells of a file
// without the program's own titles may be quoted). Refused before its
// lines are read: a file larger than any import holds, a workbook named
// as a text file, one whose values commas part. False with `out.error`
// set on failure; a file with settings lines but no contact is no failure,
// nor is one whose damaged settings block is all it holds (cfgDamaged).
bool LoadContactFile(FileVersion v, const QString& path, const QDateTime& now, LoadedFile& out,
                     const TextSink& progress = {});

// The same over lines already read. After a version-5.2 file's header its
// lines are a list's rows, as a workbook's are: a row of titles is none of
// them and must be the export's, the rows of one value above it are a
// caption, passed over and counted, and the rows that hold a name are
// listed, those that do not read as contacts unticked (ImportRecord::doubt);
// unless the header held the program's own titles, a cell in quotes is read
// as a spreadsheet quotes it.
// `words` names the source in the progress texts (the version's by default).
bool LoadContactLines(FileVersion v, const QStringList& lines, bool headerPhase, const QString& path,
                      const QDateTime& now, LoadedFile& out, const TextSink& progress = {},
                      const QString& words = QString());

// The version-5.2 workbook: the rows of its sheet "Sheet1" (or of its only
// sheet), fifty cells each by position, read as lines of the text file one
// at a time as the reader hands them on. A row of column titles is none of
// them; it must be the export's titles in order, else the workbook is
// refused, naming the column that differs (unless a row of titles next to it
// is the export's). Neither is a caption: a row of one value above a row of
// titles, which is counted. Rows that hold a name but do not read as
// contacts are listed unticked (ImportRecord::doubt). A sheet without titles is
// read as the export's columns. A refused workbook is reported with its cause
// (an empty sheet as such; a cut one by the first title it lacks, or without
// titles by its width). The title names the kind the path ends with (.xls or
// .xlsx).
constexpr int kWorkbookColumns = 50;
// The columns of a sheet (or of a list's line of text) read, those after the
// fiftieth kept in the remark under their titles: as many as an Excel
// 97-2003 sheet has.
constexpr int kWorkbookReadColumns = 256;
// The contacts a workbook, or a text file of any version, may hold: as many
// as an Excel 97-2003 sheet has rows under its titles. One of more is
// refused, saying so, and read no further.
constexpr int kWorkbookMaxContacts = 65535;
QString WorkbookWords();
QString WorkbookTitle(const QString& path = QString());
bool LoadWorkbook52(const QString& path, const QDateTime& now, LoadedFile& out, const TextSink& progress = {});

// Version 1.0: records of seven comma- or line-separated items.
bool LoadV10Text(const QString& text, LoadedFile& out, const TextSink& progress = {});
