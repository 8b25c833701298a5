#pragma once
// The rows of the import preview: 50 column texts per record, the duplicate
// mark of each row (name, mobile, card) and its colour.
#include "file_loaders.h"

#include "core/helpers.h"
#include "core/text_sink.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <span>
#include <vector>

// The 50 columns of a record's row, as the preview shows and the commit
// reads them (dates without their calendar prefix, long texts shortened).
PreviewCells PreviewColumns(const ImportLine& line, FileVersion v);
// The titles of those 50 columns.
QStringList PreviewTitles();

// What the preview says of the values kept in the remarks (LoadedFile's
// keptValues); empty when there are none.
QString KeptValuesText(int kept);
// What it says of the cells whose value could not be read, naming the first
// by row and column; empty when there are none.
QString UnreadCellsText(const UnreadCells& unread);
// The same, a text for each kind.
QStringList UnreadCellsTexts(const UnreadCells& unread);

enum DupMark { kDupNone = 0, kDupName = 1, kDupMobile = 2, kDupCard = 4 };

// The text colour of a mark (red, green, blue); none for an unmarked row.
std::optional<std::array<int, 3>> DupMarkColour(int mark);

// What the database says of a record (the main window's probes): 1 a card or
// mobile number held, -1 not held, 0 a database error; true for a name held
// in the category and department.
class DuplicateProbes {
public:
    virtual ~DuplicateProbes() = default;
    virtual int MyNoHave(const QString& no) = 0;
    virtual int MyTelHave(const QString& tel) = 0;
    virtual bool MyAboutHave(const QString& type, const QString& name, const QString& cls) = 0;
    // The warning of the damaged database that made a number probe answer 0;
    // empty when it failed otherwise or did not fail.
    virtual QString damage() const { return {}; }
};

// A name with its category and department, as views of texts held
// elsewhere, trimmed of blanks at their ends (as the lists compare them).
// It keeps its hash (made with the process's seed): a lookup compares the
// hashes of the keys it meets before their texts, which lie far apart.
struct NameKey {
    QStringView type, name, cls;
    size_t hash = 0;
    friend bool operator==(const NameKey& a, const NameKey& b)
    {
        return a.hash == b.hash && a.type == b.type && a.name == b.name && a.cls == b.cls;
    }
};
inline size_t qHash(const NameKey& key, size_t = 0) { return key.hash; }
NameKey MakeNameKey(QStringView type, QStringView name, QStringView cls);

// A number of the rows (a mobile or a card number), the same way.
struct NumberKey {
    QStringView text;
    size_t hash = 0;
    explicit NumberKey(QStringView t);
    friend bool operator==(const NumberKey& a, const NumberKey& b) { return a.hash == b.hash && a.text == b.text; }
};
inline size_t qHash(const NumberKey& key, size_t = 0) { return key.hash; }

// The main window's probes, answered for a long file without a query or a
// list scan per row: the database's mobile and card numbers (through gCnWork)
// are read once when it is made, and so are the name, category and department
// of every contact of the cache from which the main window builds its lists
// (blanks trimmed, as the lists compare them). Without a loaded cache the
// main window's name probe is asked. When reading the numbers fails, every
// number probe answers 0, the database error, as each query would have.
class HeldContacts : public DuplicateProbes {
public:
    explicit HeldContacts(DuplicateProbes& main);
    int MyNoHave(const QString& no) override;
    int MyTelHave(const QString& tel) override;
    bool MyAboutHave(const QString& type, const QString& name, const QString& cls) override;
    // The warning of the damaged page that kept the numbers from being read;
    // empty when they were read or failed otherwise.
    QString damage() const override { return damage_; }

private:
    int held(const QSet<QString>& stored, const QString& value) const;

    DuplicateProbes& main_;
    bool read_ = false, cached_ = false;
    QString damage_;
    QSet<QString> tels_, nos_;
    std::vector<QString> texts_;  // the cache's category, name and department of each contact
    QSet<NameKey> names_;         // views of texts_
};

struct PreviewRow {
    QString key;           // "R" + index
    PreviewCells columns;  // 50
    int mark = kDupNone;
    bool ticked = true;
    RowWhy why = RowWhy::None;  // why its loader listed it unticked
    bool thin = false;          // ImportRecord::thin
    // A column's text without the blanks around it.
    QString cell(int i) const { return TrimBlanks(columns.at(i)); }
};

// The compared fields of the rows listed so far, hashed, so that marking a
// row costs the same however many rows came before it: the name with its
// category and department, the mobile number, the card number (trimmed).
// It looks them up as views of the rows' texts, which it keeps.
class PreviewIndex {
public:
    // Adds the row; gives the marks of what rows added before held already
    // (kDupName, kDupMobile, kDupCard).
    int add(const PreviewRow& row);
    void clear();
    void reserve(qsizetype rows);
    bool hasAbout(QStringView type, QStringView name, QStringView cls) const;
    // An empty number is never held.
    bool hasTel(QStringView tel) const;
    bool hasNo(QStringView no) const;

private:
    std::vector<PreviewCells> texts_;  // of the rows added
    QSet<NameKey> abouts_;
    QSet<NumberKey> tels_, nos_;
};

class PreviewRows {
public:
    // Probes over the rows added so far (the row being marked is not yet in).
    bool MyFiAboutHave(QStringView type, QStringView name, QStringView cls) const;
    bool MyFiTelHave(QStringView tel) const;
    bool MyFiNoHave(QStringView no) const;

    // Adds the loader's records in order, marking each against the database
    // and the rows before it. False with `error` (the panel text) when a
    // database probe fails; the rows then stay as far as they got.
    // `progress` receives `progressText` followed by each row's index.
    bool fill(const LoadedFile& file, FileVersion v, DuplicateProbes& db, const QString& title, QString& error,
              const TextSink& progress = {}, const QString& progressText = QString());

    const std::vector<PreviewRow>& rows() const { return rows_; }

private:
    std::vector<PreviewRow> rows_;
    PreviewIndex index_;
};

// Why a row is listed unticked, as the preview says it beside the row.
QString RowWhyText(RowWhy why);
// What the list tells of a row where the pointer rests on it: why it is
// unticked, or that it holds nothing of what most of the list's people
// hold; empty for any other row.
QString RowTip(const PreviewRow& row);

// The encoding a text file was read in, and the bytes that are no character
// of it, by their lines; empty for a workbook.
QString EncodingText(const LoadedFile& file);
// What the preview says, a notice each: of the rows a list's sheet hides
// (whether the list ticks them: `rows` are the preview's rows of the
// file's records, in order; without them, a row is ticked where it reads as
// a contact), of those listed unticked for what they read as (a heading, a
// note, a total, a group's title), each named by its row under its own
// reason, of those listed ticked that hold nothing of what most of the
// list's people hold, each named by its row, of those it does not list (captions above the titles, and rows holding values but no
// name), of the cells past the columns read, of a text file's encoding and
// of the cells that could not be read.
QStringList RowsNotices(const LoadedFile& file, std::span<const PreviewRow> rows = {});
// The same as one text.
QString RowsNotice(const LoadedFile& file, std::span<const PreviewRow> rows = {});
