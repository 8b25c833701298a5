#pragma once
// What the contact export window decides: when OK is enabled, what a change
// of file type does to the other choices, browsing and the export itself.
#include <QString>
#include <array>

class QWidget;

// The window's controls as the decisions see them.
class FileOutPort {
public:
    virtual ~FileOutPort() = default;
    virtual QWidget* owner() = 0;
    // optFileType 1 "Excel文件" chosen (else the text file).
    virtual bool excelChosen() const = 0;
    // optSetup 0 "配置信息和生日记录" chosen.
    virtual bool settingsChosen() const = 0;
    virtual void setSettingsEnabled(bool on) = 0;
    // Chooses optSetup 1 "生日记录".
    virtual void chooseRecordsOnly() = 0;
    // chkType 0..7 ticked.
    virtual std::array<bool, 8> tickedTabs() const = 0;
    virtual QString path() const = 0;
    virtual void setPath(const QString& path) = 0;
    virtual void setOkEnabled(bool on) = 0;
    virtual void setNoEnabled(bool on) = 0;
    virtual void setStatus(const QString& text) = 0;
};

// A path that names a workbook: IsExcelPath for "xls" or "xlsx" at its end,
// IsXlsxPath for "xlsx" (the workbooks written here), in any case.
bool IsExcelPath(const QString& path);
bool IsXlsxPath(const QString& path);

class FileOutLogic {
public:
    explicit FileOutLogic(FileOutPort& port) : port_(port) {}

    // OK is enabled when a path is chosen and there is something to export:
    // the settings, or at least one category.
    void ProcFileOutStatus();
    void optFileType_Click();
    void optSetup_Click() { ProcFileOutStatus(); }
    void chkType_Click() { ProcFileOutStatus(); }
    void cmdFind_Click();
    // The export; true when it succeeded.
    bool cmdOK_Click();

private:
    FileOutPort& port_;
};
