/*
 * Exports the rows of a day list, filtered by kind and by column, and drives the window that asks
 * for the choice. load fills the boxes from the saved choice, cmdFind_Click takes a path and
 * enables the OK button, and cmdOK_Click reads the boxes back, exports and then saves the choice.
 * ExportTxRows does the writing for both formats and reports through the status sink. Kinds and
 * columns are known by their index throughout, so the caption lists, the choice arrays and the
 * cells of a row must keep the same order.
 */
#include "tx_save_as.h"

#include "file_out.h"

#include "core/backup_target.h"
#include "core/cz_dx.h"
#include "core/database.h"
#include "core/file_dialogs.h"
#include "core/station.h"
#include "core/text_file.h"

#include "platform/services.h"

namespace {

QString progressText(int n) { return QStringLiteral("提醒导出中，请稍候...") + QString::number(n); }

QStringList list(std::initializer_list<const char*> texts)
{
    QStringList l;
    for (const char* t : texts)
        l << QString::fromUtf8(t);
    return l;
}

// The columns of the eight extra dates, then the last column.
QStringList withExtras(QStringList l, const char* last)
{
    for (int k = 1; k <= 8; ++k)
        l << QStringLiteral("附加提醒") + QString::number(k);
    l << QString::fromUtf8(last);
    return l;
}

}  // namespace

// The index of the matching ending is the kind, in the order of TxKindCaptions: a text ending in
// "婚日" gives 1, one ending in a blank gives 6. An empty text matches none.
int TxRowKind(const QString& text)
{
    static const char* const ends[] = {"生日", "婚日", "满月", "百天", "半岁", "访日", " "};
    for (int k = 0; k < kTxKinds; ++k)
        if (text.endsWith(QString::fromUtf8(ends[k])))
            return k;
    return -1;
}

const QStringList& TxKindCaptions()
{
    static const QStringList c =
        list({"生日提醒", "婚日提醒", "满月提醒", "百天提醒", "半岁提醒", "回访提醒", "附加提醒"});
    return c;
}

const QStringList& TxFieldCaptions()
{
    // 23 captions here, then eight extra dates at 23 to 30 and the last at 31, which makes the 32
    // of kTxFields.
    static const QStringList c = withExtras(
        list({"提醒名称", "类别", "部门/类型", "移动电话", "其它电话", "出生日期", "结婚日期", "回访日期", "卡号",
              "卡型", "积分/金额", "介绍卡号", "提醒天数", "短信祝福", "性别", "昵称", "称谓", "QQ/MSN", "公司",
              "地址", "身份证号", "照片", "备注"}),
        "周年");
    return c;
}

const QStringList& TxFieldNames()
{
    // The captions with '_' for '/', which a column name cannot hold.
    static const QStringList c = [] {
        QStringList l = TxFieldCaptions();
        l.replaceInStrings(QStringLiteral("/"), QStringLiteral("_"));
        return l;
    }();
    return c;
}

// Indexes into TxFieldCaptions; they must move along when a column is inserted before them.
bool TxFieldIsNumber(int k) { return k == 10 || k == 12 || k == 31; }

bool ExportTxRows(const QList<QStringList>& rows, const TxSaveAsChoice& choice, const QString& sheet,
                  const QString& path, const TextSink& status)
{
    const QString failed = QStringLiteral("提醒导出到") + path + QStringLiteral("失败!");
    QList<int> cols;
    // Holds the ticked columns' indexes in order, so output columns close up: with only 0 and 3
    // ticked, the mobile phone lands in the second column.
    for (int k = 0; k < kTxFields; ++k)
        if (choice.fields[size_t(k)] == 1)
            cols << k;
    const auto wanted = [&](const QStringList& row) {
        // value(0) gives an empty text for a row without cells, which has no kind and is skipped.
        const int kind = TxRowKind(row.value(0));
        return kind >= 0 && choice.types[size_t(kind)] == 1;
    };
    // Refused before anything is opened, so that an export cannot be written over a database,
    // whether under the path itself or under that name with ".tmp" added.
    if (path.isEmpty() || IsDatabaseFile(path) || IsDatabaseFile(path + QStringLiteral(".tmp"))) {
        Tell(status, failed);
        return false;
    }
    int count = 0;
    if (IsXlsxPath(path)) {
        std::unique_ptr<ExcelWriter> book = svc().excel ? svc().excel->writer() : nullptr;
        if (!book || !book->begin(path)) {
            Tell(status, failed);
            return false;
        }
        book->addSheet(sheet);
        for (int c = 0; c < cols.size(); ++c)
            book->writeText(0, c, TxFieldNames()[cols[c]]);
        for (const QStringList& row : rows) {
            if (!wanted(row))
                continue;
            // Raised before the cells are written, because row 0 holds the titles: the first
            // exported row is row 1.
            ++count;
            for (int c = 0; c < cols.size(); ++c) {
                const QString v = row.value(cols[c]);
                bool number = false;
                const double d = v.trimmed().toDouble(&number);
                // In a number column "120" is written as a number, while an empty or unreadable
                // value leaves the cell empty. Other columns skip only empty texts.
                if (TxFieldIsNumber(cols[c]) ? number : !v.isEmpty()) {
                    if (TxFieldIsNumber(cols[c]))
                        book->writeNumber(count, c, d);
                    else
                        book->writeText(count, c, v);
                }
            }
            Tell(status, progressText(count));
        }
        if (!book->finish()) {
            Tell(status, failed);
            return false;
        }
    } else {
        AnsiTextWriter file;
        QStringList titles;
        for (const int k : cols)
            titles << TxFieldNames()[k];
        if (!file.open(path) || !file.writeLine(titles.join(QLatin1Char('\t')))) {
            Tell(status, failed);
            return false;
        }
        QString line;
        for (const QStringList& row : rows) {
            if (!wanted(row))
                continue;
            line.resize(0);
            for (int c = 0; c < cols.size(); ++c) {
                // The TAB goes in even before an empty value, so the cells stay under their
                // titles.
                if (c > 0)
                    line += QLatin1Char('\t');
                AppendOneLine(line, row.value(cols[c]));
            }
            if (!file.writeLine(line)) {
                Tell(status, failed);
                return false;
            }
            ++count;
            Tell(status, progressText(count));
        }
        // Success is told only after the commit, as a failure can still come here with every line
        // written.
        if (!file.commit()) {
            Tell(status, failed);
            return false;
        }
    }
    Tell(status, QString::number(count) + QStringLiteral("条提醒成功导出到") + path);
    return true;
}

void TxSaveAsLogic::load()
{
    TxSaveAsChoice c;
    // Everything counts as ticked until the saved choice is read.
    c.types.fill(1);
    c.fields.fill(1);
    if (!GetTxSaveAsFromMdb(c.types, c.fields)) {
        damage_ = TellDamage(g().gCnLocal, QStringLiteral("导出选择读取失败"));
        port_.setStatus(damage_);
    }
    const bool child = g().gSetup.intManyue == 1;
    for (int k = 0; k < kTxKinds; ++k) {
        // Kinds 2 to 4 are 满月, 百天 and 半岁; with intManyue other than 1 they show unticked and
        // disabled, whatever was saved.
        const bool childKind = k >= 2 && k <= 4;
        port_.setKind(k, c.types[size_t(k)] == 1 && (child || !childKind), child || !childKind);
    }
    for (int k = 0; k < kTxFields; ++k)
        port_.setField(k, c.fields[size_t(k)] == 1);
}

void TxSaveAsLogic::cmdFind_Click()
{
    const QString path = MySaveFileDlg(port_.owner(), 1, port_.caption());
    port_.setPath(path);
    const bool chosen = !path.trimmed().isEmpty();
    port_.setOkEnabled(chosen);
    // Replaces the last outcome with the damage still to be told, or clears the status when there
    // is none.
    if (chosen)
        port_.setStatus(damage_);
}

bool TxSaveAsLogic::cmdOK_Click()
{
    TxSaveAsChoice c;
    bool any = false;
    for (int k = 0; k < kTxKinds; ++k) {
        c.types[size_t(k)] = port_.kindTicked(k) ? 1 : 0;
        any = any || port_.kindTicked(k);
    }
    if (!any) {
        port_.setStatus(QStringLiteral("至少要选择一个导出提醒类型!"));
        return false;
    }
    for (int k = 0; k < kTxFields; ++k)
        c.fields[size_t(k)] = port_.fieldTicked(k) ? 1 : 0;
    const QString path = port_.path().trimmed();
    // The sheet takes the first 13 characters of the header as its name. A failed export returns
    // here, before the choice is saved, and leaves the path in place for another try.
    if (!ExportTxRows(rows_, c, header_.left(13), path, [this](const QString& t) { port_.setStatus(t); }))
        return false;
    // The file is already written at this point, so a failed save changes the status text but not
    // the result.
    if (!EditTxSaveAsToMdb(c.types, c.fields)) {
        const QString damage = TellDamage(g().gCnLocal, QStringLiteral("提醒已导出,导出选择保存失败"));
        if (!damage.isEmpty()) {
            damage_ = damage;
            port_.setStatus(damage_);
        }
    }
    port_.setPath(QString());
    port_.setOkEnabled(false);
    return true;
}
