#pragma once
// Workbooks written as .xlsx (libxlsxwriter), and the program's Excel service.
#include "platform/services.h"

// Writes the workbook beside its target and puts it in the target's place
// only when complete, so a failed export never leaves half a workbook there
// (nor removes the file that was there). Any failed step makes finish() false.
class XlsxWriter : public ExcelWriter {
public:
    XlsxWriter() = default;
    ~XlsxWriter() override;
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    bool begin(const QString& path) override;
    void addSheet(const QString& name) override;
    void writeText(int row, int col, const QString& text) override;
    void writeNumber(int row, int col, double value) override;
    bool finish() override;

private:
    void drop();

    struct lxw_workbook* book_ = nullptr;
    struct lxw_worksheet* sheet_ = nullptr;
    QString target_, temp_;
    bool failed_ = false;
};

// The Excel service the program installs: workbooks written by XlsxWriter.
// The reader answers false (nothing read) until a workbook reader is added.
class ExchangeExcel : public Excel {
public:
    std::unique_ptr<ExcelWriter> writer() override;
    std::unique_ptr<ExcelReader> reader() override;
};
