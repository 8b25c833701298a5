/*
 * Exports the contacts of the chosen categories to a workbook through the Excel service. Each row
 * from ForEachOutContact is first turned into the text export's record line and then split into
 * cells, so both formats share one source of values, and the column names here must keep the order
 * of that line. Sheet row 0 holds the titles. The results of single cell writes are not looked at;
 * finish() decides success.
 */
#include "contact_xls_out.h"

#include "contact_file_out.h"

#include "core/backup_target.h"
#include "core/contact_backup.h"
#include "core/contact_cache.h"
#include "core/database.h"
#include "core/station.h"

#include "platform/services.h"

namespace {

// Columns of the points and of the reminder days, written as numbers.
constexpr int kJifenCol = 11;
constexpr int kNumsCol = 14;
// The phone columns: the text file writes them with "T:" in front.
constexpr int kContactXlsOutTelCol = 3;
constexpr int kContactXlsOutGdTelCol = 4;

}  // namespace

const QStringList& BirthXlsColumns()
{
    // Built once, on the first call, so the returned reference stays valid after it.
    static const QStringList columns = [] {
        QStringList c{
            QStringLiteral("姓名"),     QStringLiteral("类别"),       QStringLiteral("部门_类型"),
            QStringLiteral("移动电话"), QStringLiteral("其它电话"),   QStringLiteral("公历_农历生日"),
            QStringLiteral("生日提醒方式"), QStringLiteral("公历_农历婚日"), QStringLiteral("婚日提醒方式"),
            QStringLiteral("卡号"),     QStringLiteral("卡型"),       QStringLiteral("积分_金额"),
            QStringLiteral("积分_储值记录"), QStringLiteral("介绍卡号"), QStringLiteral("提醒天数"),
            QStringLiteral("短信祝福"), QStringLiteral("性别"),       QStringLiteral("昵称"),
            QStringLiteral("称谓"),     QStringLiteral("QQ_MSN"),     QStringLiteral("公司名称"),
            QStringLiteral("地址"),     QStringLiteral("身份证号"),   QStringLiteral("照片"),
            QStringLiteral("备注"),
        };
        // 25 fixed names, 8 x 3 = 24 from this loop and the one after it make 50: k = 1 fills
        // columns 25 to 27, k = 8 columns 46 to 48.
        for (int k = 1; k <= 8; ++k) {
            const QString n = QString::number(k);
            c << QStringLiteral("附加提醒") + n + QStringLiteral("名称")
              << QStringLiteral("附加提醒") + n + QStringLiteral("公_农历日期")
              << QStringLiteral("附加提醒") + n + QStringLiteral("提醒方式");
        }
        c << QStringLiteral("回访日期");
        return c;
    }();
    return columns;
}

QStringList BirthXlsValues(const BirthRow& row, const QString& separator)
{
    // The text file's record line, field for field: its values never hold a
    // TAB, so the line splits back into its 50 fields.
    QString line;
    AppendBirthBackupLine(line, row, separator);
    QStringList values = line.split(QLatin1Char('\t'));
    // Only a leading "T:" goes: "T:123" becomes "123", and a phone without it stays as it is.
    for (const int c : {kContactXlsOutTelCol, kContactXlsOutGdTelCol})
        if (values[c].startsWith(QLatin1String("T:")))
            values[c].remove(0, 2);
    return values;
}

bool OutBirthToXls(const std::array<bool, 8>& tabs, const TextSink& status, const QString& path)
{
    const QString writeFailed = QStringLiteral("生日记录导出到") + path + QStringLiteral("失败!");
    const QString readFailed = QStringLiteral("数据库共享冲突,生日记录导出到") + path + QStringLiteral("失败!");
    // A workbook never replaces a database file.
    if (path.isEmpty() || IsDatabaseFile(path) || IsDatabaseFile(path + QStringLiteral(".tmp")) || !svc().excel) {
        // An empty path is a failure here, while OutBirthToTxt takes it as nothing to do.
        Tell(status, writeFailed);
        return false;
    }
    const QString sep = BirthBackupDateSeparator();
    std::unique_ptr<ExcelWriter> book = svc().excel->writer();
    if (!book || !book->begin(path)) {
        Tell(status, writeFailed);
        return false;
    }
    book->addSheet(QStringLiteral("Sheet1"));
    const QStringList& columns = BirthXlsColumns();
    for (int c = 0; c < columns.size(); ++c)
        book->writeText(0, c, columns[c]);

    int count = 0;
    const bool read = ForEachOutContact(false, tabs, [&](const BirthRow& row) {
        // Counted before the cells are written, because row 0 holds the titles: the first contact
        // gets row 1.
        ++count;
        const QStringList values = BirthXlsValues(row, sep);
        for (int c = 0; c < values.size(); ++c) {
            // The two numbers come from the row's own fields, not from the split text, and are
            // written even when 0; other empty values leave their cell unwritten.
            if (c == kJifenCol)
                book->writeNumber(count, c, double(row.Jifen));
            else if (c == kNumsCol)
                book->writeNumber(count, c, double(row.intNums));
            else if (!values[c].isEmpty())
                book->writeText(count, c, values[c]);
        }
        Tell(status, QStringLiteral("生日导出到外部Excel文件进行中...") + QString::number(count));
        return true;
    });
    // The callback never returns false, so this means the table could not be read; finish() is
    // then not called.
    if (!read) {
        Tell(status, DamageOr(*g().gCnWork, QStringLiteral("生日记录导出失败"), readFailed));
        return false;
    }
    if (!book->finish()) {
        Tell(status, writeFailed);
        return false;
    }
    Tell(status, QString::number(count) + QStringLiteral("条生日记录成功导出到") + path);
    return true;
}
