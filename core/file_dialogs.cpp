/*
 * Turns a kind number into a filter text and a default suffix, and hands both to the file dialog
 * service, whose result is returned unchanged. The entry points differ mainly in where the dialog
 * starts: in the caller's folder, the program's folder or the current directory.
 */
#include "file_dialogs.h"

#include "platform/services.h"

#include <QDir>
#include <QStringList>

namespace {

struct Choice {
    QString filters;
    QString suffix;
};

// One filter entry as the file dialog takes it: the description, then the
// pattern in parentheses unless the description ends with it already.
QString entry(const QString& description, const QString& pattern)
{
    // "*.mp3" with the same pattern becomes "*.mp3 (*.mp3)", while a description already ending in
    // "(*.mp3)" is not given a second one.
    if (description.endsWith(QLatin1Char('(') + pattern + QLatin1Char(')')))
        return description;
    return description + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

const QString kTabText = QStringLiteral("文本文件(制表符分割)(*.txt)");
const QString kText = QStringLiteral("文本文件(*.txt)");
const QString kExcelSave = QStringLiteral("Excel文件(*.xlsx)");

Choice openChoice(int kind)
{
    switch (kind) {
    case 0: return {kTabText, QStringLiteral("txt")};
    case 1:
        // Qt separates the entries of a filter list by ";;".
        return {QStringList{entry(QStringLiteral("*.mp3"), QStringLiteral("*.mp3")),
                            entry(QStringLiteral("*.wav"), QStringLiteral("*.wav")),
                            entry(QStringLiteral("*.mid"), QStringLiteral("*.mid"))}
                    .join(QStringLiteral(";;")),
                QStringLiteral("mp3")};
    case 2: return {entry(QStringLiteral("v4.x生日数据库文件(natus4.mdb)"), QStringLiteral("*.mdb")), QStringLiteral("mdb")};
    case 3: return {entry(QStringLiteral("v5.x生日数据库文件(natus5.db)"), QStringLiteral("*.db")), QStringLiteral("db")};
    // "*.*" on the old system matched every file, also those without a dot.
    case 4: return {entry(QStringLiteral("*.*"), QStringLiteral("*")), QStringLiteral("*")};
    // Two patterns in one pair of parentheses make a single entry that shows both kinds of
    // workbook together.
    case 5: return {QStringLiteral("Excel文件(*.xlsx *.xls)"), QStringLiteral("xlsx")};
    // An unknown kind still opens the dialog, with no filter and no suffix.
    default: return {};
    }
}

Choice saveChoice(int kind)
{
    switch (kind) {
    case 0: return {kExcelSave, QStringLiteral("xlsx")};
    case 1: return {kExcelSave + QStringLiteral(";;") + kTabText, QStringLiteral("xlsx")};
    // Unlike openChoice, each kind other than 0 and 1 falls back to plain text here.
    default: return {kText, QStringLiteral("txt")};
    }
}

}  // namespace

QString MyOpenFileDlg(QWidget* owner, int kind, const QString& title, const QString& folder)
{
    const Choice c = openChoice(kind);
    return svc().fileDialogs->openFile(owner, title, folder, c.filters, c.suffix);
}

QString MySaveFileDlg(QWidget* owner, int kind, const QString& title)
{
    const Choice c = saveChoice(kind);
    return svc().fileDialogs->saveFile(owner, title, svc().system->programDir(), c.filters, c.suffix);
}

QString MySaveTxtDlg(QWidget* owner, const QString& title)
{
    return svc().fileDialogs->saveFile(owner, title, svc().system->programDir(), kTabText, QStringLiteral("txt"));
}

QString MyOpenTxtDlg(QWidget* owner, const QString& title)
{
    // Starts in the process's current directory, which can change while the program runs.
    return svc().fileDialogs->openFile(owner, title, QDir::currentPath(), kText, QStringLiteral("txt"));
}
