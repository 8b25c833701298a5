/*
 * Builds a workbook under the target's name plus ".tmp" and moves it into place at the end. The
 * calls must run in the order begin, addSheet, cell writes, finish; errors in between are gathered
 * in failed_ and decide the result of finish. A new begin or the destructor abandons an unfinished
 * workbook.
 */
#include "xlsx_writer.h"

#include "sheet_reader.h"

#include "platform/files.h"

#include <QFile>
#include <xlsxwriter.h>

XlsxWriter::~XlsxWriter() { drop(); }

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
    // The probe above has already created the file, so it has to go when no workbook comes of it.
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
    if (worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(col), text.toUtf8().constData(), nullptr) !=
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
    // workbook_close frees the workbook even when it fails, so the pointers are cleared before the
    // result is tested; otherwise drop() would free it a second time.
    book_ = nullptr;
    sheet_ = nullptr;
    if (failed_ || closed != LXW_NO_ERROR || !ReplaceFile(temp_, target_)) {
        QFile::remove(temp_);
        return false;
    }
    return true;
}

void XlsxWriter::drop()
{
    if (!book_)
        return;
    // Frees the workbook without writing it out.
    lxw_workbook_free(book_);
    book_ = nullptr;
    sheet_ = nullptr;
    QFile::remove(temp_);
}

std::unique_ptr<ExcelWriter> ExchangeExcel::writer() { return std::make_unique<XlsxWriter>(); }
std::unique_ptr<ExcelReader> ExchangeExcel::reader() { return MakeWorkbookReader(); }
