// Workbooks: written as .xlsx with libxlsxwriter, read through the sheet reader.
#include "factories.h"
#include "sheet_reader.h"

#include "platform/files.h"
#include "platform/services.h"

#include <QFile>
#include <QRegularExpression>
#include <xlsxwriter.h>

namespace {

// Writes the workbook beside its target and puts it in the target's place
// only when complete, so a failed export never leaves half a workbook there
// (nor removes the file that was there). Any failed step makes finish() false.
class XlsxWriter : public ExcelWriter {
public:
    XlsxWriter() = default;
    ~XlsxWriter() override { drop(); }
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    bool begin(const QString& path) override;
    void addSheet(const QString& name) override;
    void writeText(int row, int col, const QString& text) override;
    void writeNumber(int row, int col, double value) override;
    bool finish() override;

private:
    void drop();

    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    QString target_, temp_;
    bool failed_ = false;
};

// Excel reads "_x" + four hex digits + "_" in a text as one character (the
// library writes a control character so): a text that holds such a run of
// its own keeps it by writing its "_" escaped.
QString excelText(const QString& text)
{
    if (!text.contains(u"_x"))
        return text;
    static const QRegularExpression run(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
    return QString(text).replace(run, QStringLiteral("_x005F_"));
}

class RealExcel : public Excel {
public:
    std::unique_ptr<ExcelWriter> writer() override { return std::make_unique<XlsxWriter>(); }
    std::unique_ptr<ExcelReader> reader() override { return std::make_unique<WorkbookReader>(); }
};

bool XlsxWriter::begin(const QString& path)
{
    drop();
    failed_ = false;
    target_ = path;
    temp_ = path + QStringLiteral(".tmp");
    // The library writes only when the workbook is closed: find out now
    // whether the file can be made at all.
    QFile probe(temp_);
    if (!probe.open(QIODevice::WriteOnly)) {
        failed_ = true;
        return false;
    }
    probe.close();
    lxw_workbook_options options{};
    book_ = workbook_new_opt(QFile::encodeName(temp_).constData(), &options);
    failed_ = book_ == nullptr;
    if (failed_)
        QFile::remove(temp_);
    return !failed_;
}

void XlsxWriter::addSheet(const QString& name)
{
    if (!book_)
        return;
    sheet_ = workbook_add_worksheet(book_, name.toUtf8().constData());
    if (!sheet_)
        failed_ = true;
}

void XlsxWriter::writeText(int row, int col, const QString& text)
{
    if (!sheet_) {
        failed_ = true;
        return;
    }
    if (worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(col), excelText(text).toUtf8().constData(), nullptr) !=
        LXW_NO_ERROR)
        failed_ = true;
}

void XlsxWriter::writeNumber(int row, int col, double value)
{
    if (!sheet_) {
        failed_ = true;
        return;
    }
    if (worksheet_write_number(sheet_, lxw_row_t(row), lxw_col_t(col), value, nullptr) != LXW_NO_ERROR)
        failed_ = true;
}

bool XlsxWriter::finish()
{
    if (!book_)
        return false;
    const lxw_error closed = workbook_close(book_);
    book_ = nullptr;
    sheet_ = nullptr;
    // On the disk before it takes the target's name.
    if (failed_ || closed != LXW_NO_ERROR || !SyncFile(temp_) || !ReplaceFile(temp_, target_)) {
        QFile::remove(temp_);
        return false;
    }
    return true;
}

void XlsxWriter::drop()
{
    if (!book_)
        return;
    lxw_workbook_free(book_);
    book_ = nullptr;
    sheet_ = nullptr;
    QFile::remove(temp_);
}

}  // namespace

Excel* MakeRealExcel() { return new RealExcel; }
