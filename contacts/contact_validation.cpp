/*
 * Checks what was typed into the contact editor and carries it into the BirthEditRec hand-over,
 * for one contact or for a batch. AcceptSingle cleans the form, checks it, asks about duplicates,
 * compares it with the record and only then hands it back; AcceptBatch does the same in shorter
 * form for the ticked fields. A refused or declined form leaves the record untouched. Database
 * lookups go through EditorProbes, and what the duplicate question needs is placed in the shared
 * cs() state before the confirm callback runs.
 */
#include "contact_validation.h"

#include "contact_state.h"

#include "core/contact_cache.h"
#include "core/database.h"
#include "core/date_text.h"
#include "core/helpers.h"
#include "core/class_lists.h"
#include "core/station.h"
#include "core/tab_type.h"
#include "platform/ansi_codec.h"

#include <QRegularExpression>

namespace {

// The set is read as Latin-1, so only the listed ASCII characters go: "张 三,|" cleaned with blank,
// comma and bar gives "张三", while a full-width comma stays.
QString removeChars(const QString& text, const char* chars)
{
    QString out;
    out.reserve(text.size());
    const QLatin1String set(chars);
    for (QChar c : text)
        if (!set.contains(c))
            out += c;
    return out;
}

const char kCrLfTab[] = "\r\n\t";
const char kCrLfTabBlank[] = "\r\n\t ";

QString withoutBlanks(const QString& t) { return removeChars(t, " "); }

bool isLineBreak(QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); }

EditCheck fail(const QString& message, EditBox box = EditBox::None, int selLength = -1, int selStart = 0)
{
    EditCheck c;
    c.message = message;
    c.box = box;
    c.selStart = selStart;
    c.selLength = selLength;
    return c;
}

}  // namespace

// Works on the form in place and must run before CheckForm, so that the checks and the hand-over
// see the same text.
void CleanForm(AddEditForm& f)
{
    f.About = removeChars(f.About, "\r\n\t ,|");
    f.Nichen = removeChars(f.Nichen, "\r\n\t ,");
    // Line breaks stay in the remark, since RemarkToStored turns them into ">>" later; only tabs
    // are dropped.
    f.Beizhu = removeChars(f.Beizhu, "\t");
    f.Class = removeChars(f.Class, kCrLfTabBlank);
    f.Chenhu = removeChars(f.Chenhu, "\r\n\t ,");
    for (QString* s : {&f.QQ_MSN, &f.Company, &f.Address, &f.gdTel, &f.SfzNo})
        *s = removeChars(*s, kCrLfTab);
    for (QString& s : f.FjAbout)
        s = removeChars(s, kCrLfTabBlank);
}

bool OtherPhoneOk(const QString& text)
{
    // Optional sign, digits and at most one decimal point: "+86" and "12.5" pass, "0571-88" does
    // not. An empty number is allowed.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString t = TrimBlanks(text);
    if (!t.isEmpty() && !number.match(t).hasMatch())
        return false;
    // The width is taken from the untrimmed text, so 20 digits with a blank behind them are
    // refused.
    return AnsiWidth(text) <= 20;
}

EditCheck CheckRemark(const QString& remark)
{
    const QString message = QStringLiteral("生日备注不能出现'>>'或'>>>'这类组合字符！");
    // The longer run is looked for first, because a search for ">>" would also hit ">>>" and
    // select only two of its characters. "a>>>b" gives start 1, length 3.
    qsizetype at = remark.indexOf(QStringLiteral(">>>"));
    if (at >= 0)
        return fail(message, EditBox::Beizhu, 3, int(at));
    at = remark.indexOf(QStringLiteral(">>"));
    if (at >= 0)
        return fail(message, EditBox::Beizhu, 2, int(at));
    // A ">" beside a line break would be stored as ">>>" and read back moved
    // to the other line.
    for (qsizetype i = 0; i < remark.size(); ++i) {
        if (remark.at(i) != QLatin1Char('>'))
            continue;
        // "a>", line break, "b" would be stored as "a>>>b"; reading replaces the first two ">" and
        // gives "a", line break, ">b". A single ">" inside a line, as in "a>b", is fine.
        if ((i > 0 && isLineBreak(remark.at(i - 1))) || (i + 1 < remark.size() && isLineBreak(remark.at(i + 1))))
            return fail(message, EditBox::Beizhu, 1, int(i));
    }
    return {};
}

// Stops at the first problem and returns its message with the box concerned; a result without a
// message means the form may be accepted.
EditCheck CheckForm(const AddEditForm& f, const BirthEditRec& e, EditorProbes& probes)
{
    static const QRegularExpression mobile(QStringLiteral("^1\\d{10}$"));
    const QString tel = TrimBlanks(f.Tel);
    if (!tel.isEmpty() && !mobile.match(tel).hasMatch())
        return fail(QStringLiteral("移动电话不合适！"), EditBox::Tel);
    // Probed only when the number differs from the record's, otherwise an unchanged contact would
    // find its own row and be refused.
    if (!tel.isEmpty() && tel != e.Tel) {
        const int have = probes.MyTelHave(tel);
        if (have == 1)
            return fail(QStringLiteral("移动电话已经被其他记录使用！"), EditBox::Tel);
        // The probe reads on the working connection, its errors still there.
        if (have == 0)
            return fail(DamageOr(*g().gCnWork, QStringLiteral("生日记录读取失败"),
                                 QStringLiteral("判断移动电话是否重复时,共享冲突或网络故障数据库访问失败！")));
    }
    if (!OtherPhoneOk(f.gdTel))
        return fail(QStringLiteral("其他电话必须是数字,不能超过20个字符,也不要出现'-'符号！"), EditBox::gdTel);
    // A stored ">>>" is shown as a line break followed by ">", which CheckRemark refuses. Skipping
    // an untouched remark lets the other fields of such a contact still be edited.
    if (!RemarkUntouched(f.Beizhu, e.Beizhu)) {
        const EditCheck remark = CheckRemark(f.Beizhu);
        if (!remark.ok())
            return remark;
    }
    if (f.Class.size() > 20)
        return fail(QStringLiteral("部门/类别不能超过20个字符！"), EditBox::Class);
    if (TrimBlanks(f.About).isEmpty())
        return fail(QStringLiteral("姓名必须输入！"), EditBox::About, 0);
    for (int i = 0; i < 8; ++i) {
        const bool name = !TrimBlanks(f.FjAbout[i]).isEmpty();
        const bool date = !f.FjGl[i].isEmpty();
        // True when just one of the two is filled. A name without a date in slot 2 gives a message
        // for reminder 3 and fj = 2, so the text counts from 1 and fj from 0.
        if (name != date) {
            EditCheck c = fail(QStringLiteral("附加提醒%1的提醒名称和提醒日期必须同时输入!").arg(i + 1), EditBox::FjAbout);
            c.fj = i;
            return c;
        }
    }
    if (f.Duanxin == QStringLiteral("是")) {
        // The mobile check above lets an empty number through, so the number is tested again once
        // greetings are wanted.
        if (!IsTelNo(f.Tel))
            return fail(QStringLiteral("要进行短信祝福,必须输入正确的移动电话！"), EditBox::Tel);
        // One date is enough: either of the two main dates, or a reminder that has both name and
        // date.
        bool dated = !f.SrGl.isEmpty() || !f.HrGl.isEmpty();
        for (int i = 0; i < 8 && !dated; ++i)
            dated = !TrimBlanks(f.FjAbout[i]).isEmpty() && !f.FjGl[i].isEmpty();
        if (!dated)
            return fail(QStringLiteral("要进行短信祝福,出生日期或者结婚日期必须输入或者有附加提醒名称/日期！"));
    }
    return {};
}

// A line break of either kind becomes one ">>", a lone carriage return is dropped. Trailing blanks
// are cut after the replacement, so a final line break survives as ">>".
QString RemarkToStored(const QString& boxText)
{
    QString t = boxText;
    t.replace(QStringLiteral("\r\n"), QStringLiteral(">>"));
    t.replace(QLatin1Char('\n'), QStringLiteral(">>"));
    t = RTrimBlanks(t);
    t.remove(QLatin1Char('\r'));
    return t;
}

QString RemarkToBox(const QString& stored)
{
    QString t = stored;
    // Raw breaks in the stored text are removed first, so that only ">>" produces a new line in
    // the box.
    t.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    t.replace(QStringLiteral(">>"), QStringLiteral("\n"));
    return t;
}

// Compared in box form because the conversion loses details: a stored carriage return without ">>"
// never shows in the box, and converting back would make the remark look edited.
bool RemarkUntouched(const QString& boxText, const QString& stored) { return boxText == RemarkToBox(stored); }

// Without a name in the hand-over, as for a new contact, the preset Type is the reference;
// otherwise it is OldType.
QString ReferenceType(const BirthEditRec& e) { return e.About.isEmpty() ? e.Type : e.OldType; }

// Only a changed name, type or class can create a new duplicate. Asking after a mere phone edit
// would report the contact's own row.
bool DuplicateCheckDue(const AddEditForm& f, const BirthEditRec& e)
{
    return TrimBlanks(f.Class) != e.Class || f.Type != ReferenceType(e) || TrimBlanks(f.About) != e.About;
}

// forCancel alters two comparisons: the type is held against e.Type instead of ReferenceType, and
// the class is compared untrimmed. Blanks around most texts do not count as a change.
bool FormChanged(const AddEditForm& f, const BirthEditRec& e, bool forCancel)
{
    if (TrimBlanks(withoutBlanks(f.About)) != e.About || TrimBlanks(f.Nichen) != e.Nichen)
        return true;
    if (f.Type != (forCancel ? e.Type : ReferenceType(e)) || f.Sex != e.Sex || TrimBlanks(f.Chenhu) != e.Chenhu)
        return true;
    if (TrimBlanks(f.Tel) != e.Tel || TrimBlanks(f.gdTel) != e.gdTel)
        return true;
    if (f.SrGl != e.SrGl || f.SrNl != e.SrNl || f.SrIsGl != e.SrIsGl)
        return true;
    if (f.HrGl != e.HrGl || f.HrNl != e.HrNl || f.HrIsGl != e.HrIsGl)
        return true;
    // Text that is no number converts to 0, so an empty box equals a stored 0.
    if (f.Nums.toInt() != e.intNums || f.Duanxin != e.Duanxin)
        return true;
    if ((forCancel ? f.Class : TrimBlanks(f.Class)) != e.Class)
        return true;
    // Both tests must fail to count as a change: a blank added at the end differs from the text
    // shown but is stored the same.
    if (!RemarkUntouched(f.Beizhu, e.Beizhu) && RemarkToStored(f.Beizhu) != e.Beizhu)
        return true;
    if (TrimBlanks(f.QQ_MSN) != e.QQ_MSN || TrimBlanks(f.Company) != e.Company ||
        TrimBlanks(f.Address) != e.Address || RTrimBlanks(f.SfzNo) != e.SfzNo)
        return true;
    if (f.Pic != e.strPic || f.Hfr != e.strHfr)
        return true;
    for (int i = 0; i < 8; ++i)
        if (TrimBlanks(f.FjAbout[i]) != e.AboutFj[i] || TrimBlanks(f.FjGl[i]) != e.SrFjGl[i] ||
            TrimBlanks(f.FjNl[i]) != e.SrFjNl[i] || f.FjIsGl[i] != e.SrFjIsGl[i])
            return true;
    return false;
}

// Overwrites the record with the form, so FormChanged has to be asked before. Call it only after
// the checks, as it also adds the class and salutation to their lists.
void HandBack(const AddEditForm& f, BirthEditRec& e, EditorProbes& probes)
{
    e.About = TrimBlanks(withoutBlanks(f.About));
    e.Nichen = TrimBlanks(f.Nichen);
    e.Chenhu = TrimBlanks(f.Chenhu);
    e.Tel = TrimBlanks(f.Tel);
    e.gdTel = TrimBlanks(f.gdTel);
    e.QQ_MSN = TrimBlanks(f.QQ_MSN);
    e.Company = TrimBlanks(f.Company);
    e.Address = TrimBlanks(f.Address);
    e.Type = f.Type;
    e.Sex = f.Sex;
    e.SrGl = f.SrGl;
    e.SrNl = f.SrNl;
    e.HrGl = f.HrGl;
    e.HrNl = f.HrNl;
    e.strHfr = f.Hfr;
    e.SrIsGl = f.SrIsGl;
    e.HrIsGl = f.HrIsGl;
    e.intNums = int16_t(f.Nums.toInt());
    e.Duanxin = f.Duanxin;
    e.Class = f.Class;
    // An untouched remark keeps its stored text exactly, including details the box cannot show.
    if (!RemarkUntouched(f.Beizhu, e.Beizhu))
        e.Beizhu = RemarkToStored(f.Beizhu);
    for (int i = 0; i < 8; ++i) {
        e.AboutFj[i] = TrimBlanks(f.FjAbout[i]);
        e.SrFjGl[i] = TrimBlanks(f.FjGl[i]);
        e.SrFjNl[i] = TrimBlanks(f.FjNl[i]);
        e.SrFjIsGl[i] = f.FjIsGl[i];
    }
    e.SfzNo = RTrimBlanks(f.SfzNo);
    e.strPic = RTrimBlanks(f.Pic);
    e.OK = true;
    if (!TrimBlanks(f.Class).isEmpty())
        probes.AddClassToMdb(f.Type, TrimBlanks(f.Class));
    if (!e.Chenhu.isEmpty())
        probes.AddChenhuToMdb(e.Chenhu);
}

OkResult AcceptSingle(AddEditForm& f, BirthEditRec& e, EditorProbes& probes, const ConfirmFn& confirm)
{
    OkResult r;
    CleanForm(f);
    r.check = CheckForm(f, e, probes);
    if (!r.check.ok())
        return r;
    if (DuplicateCheckDue(f, e)) {
        const QString name = TrimBlanks(f.About), cls = TrimBlanks(f.Class);
        if (probes.MyAboutHave(f.Type, name, cls)) {
            ContactState& c = cs();
            // Cleared before the question, so neither a yes nor the rows of an earlier one carry
            // over.
            c.gConfirmOK = false;
            c.gConfirmType = f.Type;
            c.gConfirmExist.clear();
            probes.MyAboutHaveItems(f.Type, {name}, {f.Type}, {cls});
            if (!confirm()) {
                // Declining sets the box but no message, and leaves the outcome at its default, so
                // the caller must look at more than the message.
                r.check.box = EditBox::About;
                return r;
            }
        }
    }
    if (FormChanged(f, e, false)) {
        HandBack(f, e, probes);
        r.outcome = OkOutcome::Accepted;
    } else {
        // Nothing differs, so OK goes back false and the hand-over fields stay as they were.
        e.OK = false;
        r.outcome = OkOutcome::Unchanged;
    }
    e.ViewOnly = false;
    return r;
}

// Closing without a question is allowed in batch and view mode and when the hand-over has no name.
bool CancelAsks(const AddEditForm& f, const BirthEditRec& e)
{
    return !e.Batch && !e.ViewOnly && !e.About.isEmpty() && FormChanged(f, e, true);
}

BatchCheck CheckBatch(const BatchForm& f, const QList<BatchRowTexts>& selected, EditorProbes& probes)
{
    BatchCheck r;
    if (f.classOn && f.cls.size() > 20) {
        r.refusal = fail(QStringLiteral("部门/类别不能超过20个字符！"), EditBox::Class);
        return r;
    }
    if (!f.typeOn && !f.classOn && !f.numsOn && !f.duanxinOn) {
        r.nothingTicked = true;
        return r;
    }
    QStringList exNames, exTypes, exClasses, names, types, classes;
    QList<int> positions;
    QList<bool> flags;
    if (f.typeOn || f.classOn) {
        const QString cls = TrimBlanks(f.cls);
        for (const BatchRowTexts& row : selected) {
            // Rows that already have the wanted values are skipped; they would be found as
            // duplicates of themselves.
            if (!((f.typeOn && row.type != f.type) || (f.classOn && row.cls != cls)))
                continue;
            // An unticked field keeps the row's own value, so the probe sees the contact as it
            // would be after the change.
            const QString newType = f.typeOn ? f.type : row.type;
            const QString newCls = f.classOn ? cls : row.cls;
            if (probes.MyAboutHave(newType, row.name, newCls)) {
                r.status = QStringLiteral("生日类别'") + f.type + QStringLiteral("'的姓名'") + row.name +
                           QStringLiteral("'已经存在，请重新选择生日类别！");
                exNames << row.name;
                exTypes << newType;
                exClasses << newCls;
            }
            // These lists and the flags run in parallel: index i is the same candidate in each, so
            // append to all or none.
            positions << row.position;
            flags << false;
            names << row.name;
            types << newType;
            classes << newCls;
        }
    }
    ContactState& c = cs();
    c.gConfirmBatch.clear();
    c.gConfirmExist.clear();
    bool among = false;
    // Candidates can collide with one another although none matches an existing row: two 张三 in
    // classes A and B, both moved to C. That takes at least two candidates.
    if (positions.size() >= 2)
        among = probes.MyAboutHaveItems1(positions, flags, names, types, classes);
    if (!exNames.isEmpty() || among) {
        c.gConfirmOK = false;
        c.gConfirmType = f.type;
        if (!exNames.isEmpty())
            probes.MyAboutHaveItems(f.type, exNames, exTypes, exClasses);
        r.confirm = true;
    }
    return r;
}

void BatchHandBack(const BatchForm& f, BirthEditRec& e, EditorProbes& probes)
{
    // The four switches are written even when off, so none stays set from an earlier batch; the
    // values behind an off switch are left alone and mean nothing.
    e.BatchNums = f.numsOn;
    if (f.numsOn)
        e.intNums = int16_t(f.nums.toInt());
    e.BatchDuanxin = f.duanxinOn;
    if (f.duanxinOn)
        e.Duanxin = f.duanxin;
    e.BatchType = f.typeOn;
    if (f.typeOn)
        e.Type = f.type;
    e.BatchClass = f.classOn;
    if (f.classOn) {
        const QString cls = TrimBlanks(f.cls);
        if (!cls.isEmpty())
            probes.AddClassToMdb(f.type, cls);
        // A ticked but empty class is handed on as empty, yet not added to the class list.
        e.Class = cls;
    }
    e.OK = true;
}

OkResult AcceptBatch(const BatchForm& f, const QList<BatchRowTexts>& selected, BirthEditRec& e,
                     EditorProbes& probes, const ConfirmFn& confirm, QString& status)
{
    OkResult r;
    const BatchCheck c = CheckBatch(f, selected, probes);
    // Written only when a duplicate was found, so otherwise the caller's text remains.
    if (!c.status.isEmpty())
        status = c.status;
    if (!c.refusal.ok()) {
        r.check = c.refusal;
        return r;
    }
    if (c.nothingTicked) {
        e.OK = false;
        e.ViewOnly = false;
        r.outcome = OkOutcome::Unchanged;
        return r;
    }
    // Declining returns the default result before anything is written to the record.
    if (c.confirm && !confirm())
        return r;
    BatchHandBack(f, e, probes);
    e.ViewOnly = false;
    r.outcome = OkOutcome::Accepted;
    return r;
}

QString SalutationFor(const QString& sex, const QString& srGl, const QDate& today, const QString& current)
{
    const QDate born = srGl.isEmpty() ? QDate() : GlTextToDate(srGl);
    // Only the years are subtracted: born in December 2015, the span is already 10 in January 2025
    // and gives 小朋友. Without a valid date a woman is addressed as 女士, as she is from a span of 30.
    const int span = born.isValid() ? today.year() - born.year() : 0;
    if (born.isValid() && span <= 10)
        return QStringLiteral("小朋友");
    if (sex == QStringLiteral("男"))
        return QStringLiteral("先生");
    if (sex == QStringLiteral("女"))
        return born.isValid() && span < 30 ? QStringLiteral("小姐") : QStringLiteral("女士");
    return current;
}

// Today itself does not count as after, and text that gives no valid date returns false.
bool BirthDateAfter(const QString& srGl, const QDate& today)
{
    const QDate d = GlTextToDate(srGl);
    return d.isValid() && d > today;
}

// Centres a w by h picture in a W by H frame, shrinking it in proportion if needed but never
// enlarging it.
QRectF FitPhotoRect(double W, double H, double w, double h, bool& fits)
{
    fits = h <= H && w <= W;
    if (fits)
        return QRectF((W - w) / 2, (H - h) / 2, w, h);
    const float r = float(h) / float(w);
    // Both ratios are floats, so equal shapes compare equal. In a 200 by 100 frame, a 200 by 400
    // picture (ratio 2 against 0.5) fills the height at 50 wide, x 75; a 400 by 100 one (0.25)
    // fills the width at 50 high, y 25.
    if (r >= float(H / W)) {
        const double width = H / r;
        return QRectF((W - width) / 2, 0, width, H);
    }
    const double height = W * r;
    return QRectF(0, (H - height) / 2, W, height);
}

void EditorProbes::AddClassToMdb(const QString& type, const QString& cls)
{
    // The class lists are kept per category number, so the type's caption is translated to its
    // index first.
    AddDelClassToMdb(1, GetTypeIndex(type), TrimBlanks(cls));
}

void EditorProbes::AddChenhuToMdb(const QString& chenhu) { AddDelChenhuToMdb(1, TrimBlanks(chenhu)); }
