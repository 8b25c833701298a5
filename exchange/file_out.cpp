/*
 * Decides what the export window allows and runs the export, working on the controls through port_
 * and keeping no state of its own. Path, settings and categories decide whether OK is enabled;
 * cmdOK_Click then passes them to the workbook or text writer.
 */
#include "file_out.h"

#include "contact_file_out.h"
#include "contact_xls_out.h"

#include "core/file_dialogs.h"

bool IsExcelPath(const QString& path)
{
    // "a.xlsx" ends in "lsx", not "xls", so it needs the second test; neither test asks for a dot.
    return path.endsWith(QLatin1String("xls"), Qt::CaseInsensitive) || IsXlsxPath(path);
}

bool IsXlsxPath(const QString& path) { return path.endsWith(QLatin1String("xlsx"), Qt::CaseInsensitive); }

void FileOutLogic::ProcFileOutStatus()
{
    bool any = port_.settingsChosen();
    for (const bool t : port_.tickedTabs())
        any = any || t;
    port_.setOkEnabled(!port_.path().isEmpty() && any);
}

void FileOutLogic::optFileType_Click()
{
    const bool excel = port_.excelChosen();
    if (excel) {
        port_.setSettingsEnabled(false);
        // Must come before ProcFileOutStatus, which would otherwise still count the settings as
        // something to export.
        port_.chooseRecordsOnly();
        ProcFileOutStatus();
    } else {
        port_.setSettingsEnabled(true);
    }
    // A path chosen for the other kind of file is dropped.
    const QString path = port_.path();
    // A path with neither ending, such as "a.csv", is kept under both kinds.
    if (excel ? path.endsWith(QLatin1String("txt"), Qt::CaseInsensitive) : IsExcelPath(path)) {
        port_.setPath(QString());
        port_.setOkEnabled(false);
    }
}

void FileOutLogic::cmdFind_Click()
{
    port_.setPath(port_.excelChosen()
                      ? MySaveFileDlg(port_.owner(), 0, QStringLiteral("生日记录导出到外部Excel文件"))
                      : MySaveTxtDlg(port_.owner(), QStringLiteral("生日导出到外部制表符分割的文本文件")));
    port_.setStatus(QString());
    ProcFileOutStatus();
}

bool FileOutLogic::cmdOK_Click()
{
    const std::array<bool, 8> tabs = port_.tickedTabs();
    const QString path = port_.path().trimmed();
    const auto status = [this](const QString& t) { port_.setStatus(t); };
    const bool ok = port_.excelChosen() ? OutBirthToXls(tabs, status, path)
                                        : OutBirthToTxt(false, port_.settingsChosen(), tabs, status, path);
    // A failed export leaves the path and OK as they were, for another try.
    if (ok) {
        port_.setPath(QString());
        port_.setOkEnabled(false);
        port_.setNoEnabled(true);
    }
    return ok;
}
