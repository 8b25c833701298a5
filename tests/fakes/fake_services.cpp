/*
 * Records what the program asks of prompts, dialogs, file choosers and the tray, and answers from
 * queues and scripts that a test has filled. The workbook fakes share the maps of FakeExcel: a
 * writer collects sheets and stores them there on finish(), and a reader serves them back by path.
 * InstallFakes() puts a new set behind svc(); fakes() gives the current set and installs one at
 * first use.
 */
#include "fake_services.h"

#include "support/sheet_rows.h"

#include <QDialog>

#include <algorithm>

int FakePrompter::msgBox(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons,
                         int defaultButton)
{
    calls.append({text, title, icon, buttons, defaultButton});
    // Runs before the queue is looked at, so the hook can still add the answer to this very
    // question.
    if (whileAsked)
        whileAsked(text);
    // With a lone OK button the answer is MsgOk, whatever default was passed.
    if (answers.empty())
        return buttons == MsgButtons::Ok ? MsgOk : defaultButton;
    const int a = answers.front();
    answers.pop_front();
    return a;
}

int FakeDialogRunner::exec(QDialog* dialog)
{
    const QString name = dialog->objectName();
    shown.append(name);
    auto it = scripts.find(name);
    // A dialog without a script counts as cancelled; its name is in `shown` all the same.
    if (it != scripts.end())
        return (*it)(dialog);
    return QDialog::Rejected;
}

QString FakeFileDialogs::openFile(QWidget*, const QString& title, const QString& folder, const QString& filters,
                                  const QString& suffix)
{
    calls.append({false, title, folder, filters, suffix});
    if (answers.empty())
        return {};
    QString a = answers.front();
    answers.pop_front();
    return a;
}

QString FakeFileDialogs::saveFile(QWidget*, const QString& title, const QString& folder, const QString& filters,
                                  const QString& suffix)
{
    calls.append({true, title, folder, filters, suffix});
    if (answers.empty())
        return {};
    QString a = answers.front();
    answers.pop_front();
    return a;
}

bool FakeTray::add(const QIcon&, const QString& t)
{
    ++addTries;
    // failAdds counts down on failed tries, also while the tray is unavailable: with 2 the first
    // two adds fail and the third succeeds if the tray is there.
    if (!available || failAdds > 0) {
        if (failAdds > 0)
            --failAdds;
        return false;
    }
    added = true;
    tip = t;
    return true;
}

namespace {

class FakeExcelWriter : public ExcelWriter {
public:
    explicit FakeExcelWriter(FakeExcel& x) : x_(x) {}
    bool begin(const QString& path) override
    {
        path_ = path;
        book_.clear();
        return true;
    }
    void addSheet(const QString& name) override
    {
        sheet_ = name;
        // Creates the entry, so a sheet without cells is in the book too.
        book_[name];
    }
    void writeText(int row, int col, const QString& text) override { cell(row, col) = text; }
    void writeNumber(int row, int col, double v) override { cell(row, col) = QString::number(v); }
    bool finish() override
    {
        x_.books[path_] = book_;
        return true;
    }

private:
    QString& cell(int row, int col)
    {
        // Rows and cells before the asked one are filled in empty: writing row 2, column 3 of a
        // new sheet gives two empty rows and one of four cells.
        auto& rows = book_[sheet_];
        while (rows.size() <= row)
            rows.append(QStringList());
        auto& r = rows[row];
        while (r.size() <= col)
            r.append(QString());
        return r[col];
    }
    FakeExcel& x_;
    QString path_, sheet_;
    QMap<QString, QList<QStringList>> book_;
};

class FakeExcelReader : public ExcelReader {
public:
    explicit FakeExcelReader(FakeExcel& x) : x_(x) {}
    // As the real reader: every row as wide as asked, the width the rightmost cell's.
    SheetRead readSheet(const QString& path, const QString& sheet, int columns, const SheetRowSink& row,
                        int& width, QString& name) override
    {
        width = 0;
        if (x_.refusals.contains(path))
            return x_.refusals[path];
        if (!x_.books.contains(path))
            return SheetRead::Unreadable;
        auto& book = x_.books[path];
        // The asked sheet, or a book's single sheet whatever its name; otherwise the name stays
        // empty and the answer is NoSheet.
        name = book.contains(sheet) ? sheet : book.size() == 1 ? book.firstKey() : QString();
        if (name.isEmpty())
            return SheetRead::NoSheet;
        const QList<QStringList>& rows = book[name];
        others_.clear();
        for (auto s = book.cbegin(); s != book.cend(); ++s)
            if (s.key() != name && std::any_of(s->begin(), s->end(), [](const QStringList& cells) {
                    return std::any_of(cells.begin(), cells.end(), [](const QString& c) { return !c.isEmpty(); });
                }))
                others_ << s.key();
        for (qsizetype r = 0; r < rows.size(); ++r) {
            width = std::max(width, std::min(int(rows[r].size()), columns));
            // Views into the stored strings, cut or padded to `columns`; a longer row loses its
            // further cells.
            std::vector<QStringView> cells = RowViews(rows[r]);
            cells.resize(size_t(columns));
            // As the real reader: a cell that cannot be read is empty; a
            // stale one holds what the file holds.
            const QList<FaultyCell> faulty = x_.faultyCells.value(path).value(int(r));
            for (const FaultyCell& f : faulty)
                if (f.fault != CellFault::Stale)
                    cells[size_t(f.column)] = {};
            if (!row(SheetRow{cells, r + 1, x_.hiddenRows.value(path).contains(int(r)), faulty}))
                return SheetRead::TooLarge;
        }
        // A sheet without rows still gives one empty row, numbered 1, and the width stays 0.
        if (rows.isEmpty())
            row(SheetRow{RowViews(QStringList(columns)), 1, false, {}});
        return SheetRead::Ok;
    }
    // The other sheets that hold a value.
    QStringList otherSheets() const override { return others_; }

private:
    FakeExcel& x_;
    QStringList others_;
};

Fakes* gFakes = nullptr;

}  // namespace

std::unique_ptr<ExcelWriter> FakeExcel::writer() { return std::make_unique<FakeExcelWriter>(*this); }
std::unique_ptr<ExcelReader> FakeExcel::reader() { return std::make_unique<FakeExcelReader>(*this); }

Fakes& InstallFakes()
{
    // References from an earlier fakes() or InstallFakes() are dead from here on; the assignments
    // below replace the pointers to the deleted set.
    delete gFakes;
    gFakes = new Fakes;
    Services& s = svc();
    s.prompter = &gFakes->prompter;
    s.dialogs = &gFakes->dialogs;
    s.clock = &gFakes->clock;
    s.music = &gFakes->music;
    s.screen = &gFakes->screen;
    s.fileDialogs = &gFakes->fileDialogs;
    s.shell = &gFakes->shell;
    s.autostart = &gFakes->autostart;
    s.shortcut = &gFakes->shortcut;
    s.system = &gFakes->system;
    s.instance = &gFakes->instance;
    s.tray = &gFakes->tray;
    s.gateway = &gFakes->gateway;
    s.excel = &gFakes->excel;
    s.oldDb = &gFakes->oldDb;
    return *gFakes;
}

Fakes& fakes() { return gFakes ? *gFakes : InstallFakes(); }
