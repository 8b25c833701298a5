/*
 * Reads a contact's sent and received SMS into display rows, and prepares, prices and sends a
 * single SMS from the contact editor. The two readers return a code that the matching status
 * function turns into text, while the text helpers enable sending, insert placeholders and fill
 * them. SendEditorSms chooses one of three routes from the station's settings and reaches the
 * engine and gateway only through an EditorSmsPort, so the route logic can run against another
 * implementation. The station from g() and its work database are shared by the readers, the real
 * port and the send.
 */
#include "editor_sms.h"

#include "core/database.h"
#include "core/dx_setup.h"
#include "core/helpers.h"
#include "core/station.h"
#include "platform/services.h"
#include "platform/sms_gateway.h"
#include "sms/sms_engine.h"

#include <QRegularExpression>

namespace {

// Stands for "no start date": the sent history shows it as an empty cell, and the real port passes
// it wherever the engine wants a date.
const QDate kNoDate(2012, 1, 1);

QString cut130(const QString& s)
{
    // Trimming comes first, so outer blanks do not count towards the limit: 131 remaining
    // characters become 130 plus "...", while exactly 130 stay whole.
    const QString t = s.trimmed();
    return t.size() > 130 ? t.left(130) + QStringLiteral("...") : t;
}

QString stamp(const QString& stored)
{
    // A value that does not parse is shown as stored, so an odd date stays visible in the list.
    const QDateTime t = DbParseDateTime(stored);
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : stored.trimmed();
}

}  // namespace

int GetandDispTelDxHist(const QString& tel, QList<EditorSmsLine>& lines)
{
    Db& cn = *g().gCnWork;
    // instr finds the number anywhere in strTel, so a row addressed to several numbers is found
    // too, and the bound value is matched literally, without wildcards.
    Query q(cn, QStringLiteral("SELECT * FROM dxhistory WHERE instr(strTel, ?) > 0 ORDER BY datSdDate"), {tel});
    while (q.next()) {
        const QDate start = DbParseDate(q.textOrEmpty("StartDate"));
        // The texts are positional: their order is the column order of the list, so a change here
        // must be matched by the list's headers.
        lines.append({QStringLiteral("R") + q.textOrEmpty("ID"),
                      {stamp(q.textOrEmpty("datSdDate")), q.textOrEmpty("strComputer").trimmed(),
                       q.textOrEmpty("strType").trimmed(), q.textOrEmpty("strBirthType").trimmed(),
                       q.textOrEmpty("strTitle").trimmed(), q.textOrEmpty("strTel").trimmed(),
                       q.textOrEmpty("intTelNum").trimmed(), cut130(q.textOrEmpty("strContent")),
                       q.textOrEmpty("intDxNum").trimmed(),
                       !start.isValid() || start == kNoDate ? QString() : start.toString(QStringLiteral("yyyy-MM-dd")),
                       q.textOrEmpty("Time").trimmed(), q.textOrEmpty("strDxUser").trimmed(),
                       q.textOrEmpty("strYyDate").trimmed(), q.textOrEmpty("strStatus").trimmed(),
                       q.textOrEmpty("strFor").trimmed()}});
    }
    // The loop ends the same way after the last row and on an error; only q.ok() tells them apart.
    // Rows are appended, never cleared, so emptying the list is up to the caller.
    return q.ok() ? 1 : AdoErrorCode(cn);
}

int GetandDispTelDxRcv(const QString& tel, QList<EditorSmsLine>& lines)
{
    Db& cn = *g().gCnWork;
    Query q(cn, QStringLiteral("SELECT * FROM DxRcvHist WHERE instr(strTel, ?) > 0 ORDER BY datRcvDate DESC"), {tel});
    while (q.next())
        lines.append({QStringLiteral("R") + q.textOrEmpty("ID"),
                      {stamp(q.textOrEmpty("datRcvDate")), q.textOrEmpty("strTel").trimmed(),
                       q.textOrEmpty("strBirthType").trimmed(), q.textOrEmpty("strTitle").trimmed(),
                       cut130(q.textOrEmpty("strContent")), q.textOrEmpty("strDxUser").trimmed()}});
    return q.ok() ? 1 : AdoErrorCode(cn);
}

QString DxHistStatus(int result)
{
    // Results other than 1 and -2 leave the choice between the damage text and the
    // sharing-conflict text to DamageOr, which is given the work database.
    return result == 1    ? QStringLiteral("查询短信发送历史记录成功!")
           : result == -2 ? QStringLiteral("网络故障,查询短信发送历史记录失败!")
                          : DamageOr(*g().gCnWork, QStringLiteral("短信发送记录读取失败"),
                                     QStringLiteral("共享冲突,查询短信发送历史记录失败!"));
}

QString DxRcvStatus(int result)
{
    return result == 1    ? QStringLiteral("成功查询短信接收记录!")
           : result == -2 ? QStringLiteral("网络故障,查询短信接收记录失败!")
                          : DamageOr(*g().gCnWork, QStringLiteral("短信接收记录读取失败"),
                                     QStringLiteral("共享冲突,查询短信接收记录失败!"));
}

bool SmsSendEnabled(const QString& text, const QString& tel, const QString& dxUser)
{
    // Anchored at both ends and limited to ASCII digits, so "+86" prefixes, separators and
    // full-width digits keep sending off; outer blanks are tolerated by the trim.
    static const QRegularExpression mobile(QStringLiteral("^1[0-9]{10}$"));
    return !text.trimmed().isEmpty() && mobile.match(tel.trimmed()).hasMatch() && !dxUser.trimmed().isEmpty();
}

QString SmsWithoutBreaks(const QString& text)
{
    QString s = text;
    // Breaks vanish without a space in their place: "a\r\nb" becomes "ab".
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return s;
}

bool InsertSmsCode(QString& text, int& caret, int k)
{
    static const char* const codes[] = {"{姓名}", "{昵称}", "{称谓}"};
    // Must precede the lookup, since k indexes the three-entry array directly.
    if (k < 0 || k > 2)
        return false;
    const QString code = QString::fromUtf8(codes[k]);
    // A placeholder already anywhere in the text is refused, so repeated insertion leaves both
    // text and caret unchanged.
    if (!CanInsertCode(text, caret) || text.contains(code))
        return false;
    text.insert(caret, code);
    // Counts QChars, not UTF-8 bytes: "{姓名}" moves a caret at 5 to 9.
    caret += int(code.size());
    return true;
}

QString FillEditorSms(const QString& text, const QString& name, const QString& nickname, const QString& salutation)
{
    QString s = text;
    s.replace(QStringLiteral("{姓名}"), name);
    s.replace(QStringLiteral("{昵称}"), nickname);
    s.replace(QStringLiteral("{称谓}"), salutation);
    return s;
}

QString SmsBalanceRefusal(int code, const QString& buffer, const QString& account, const QString& text,
                          const QString& tail)
{
    const QString check = QStringLiteral("请联系云雀生日提醒v5.2,确认帐号") + account + QStringLiteral("是否有效?");
    if (code == 101)
        return QStringLiteral("获取网络短信帐号余额时网络故障,短信发送失败");
    if (code == 12)
        return QStringLiteral("帐号余额获得失败,短信发送失败。\r\n") + check;
    if (code != 1)
        return QStringLiteral("帐号余额获得其他错误值:%1,短信发送失败。\r\n").arg(code) + check;
    // Each part holds 70 characters less the signature, and the division rounds up. With a
    // 10-character signature per is 60, so 121 characters make (121 + 59) / 60 = 3 parts.
    const int per = 70 - int(DxSignature(tail).size());
    const qint64 parts = (text.size() + per - 1) / per;
    // The leading decimal number, in tenths of a yuan (one part each).
    static const QRegularExpression number(QStringLiteral("^([0-9]+)(?:\\.([0-9]*))?"));
    const QRegularExpressionMatch m = number.match(RTrimNull(buffer));
    QString balance = QStringLiteral("0");
    qint64 tenths = 0;
    // Without a leading number the balance stays "0", which refuses any text of at least one part.
    if (m.hasMatch()) {
        balance = m.captured(0);
        // Only the first decimal digit counts, so the balance is rounded down: "0.29" gives 2
        // tenths, which buys two parts but not three. Keeping 12 integer digits prevents overflow
        // in the conversion and the multiplication.
        tenths = m.captured(1).left(12).toLongLong() * 10 + (m.captured(2).isEmpty() ? 0 : m.captured(2).at(0).digitValue());
    }
    if (parts > tenths)
        return account + QStringLiteral("当前余额:") + balance + QStringLiteral("元,不足以支持本次短信群发,短信发送失败!");
    return {};
}

namespace {

const QString kKind = QStringLiteral("群发短信");

// Adapts the port's short argument lists to the engine's long ones by adding the computer name,
// the kind and fixed values; results pass through unchanged.
class EnginePort : public EditorSmsPort {
public:
    bool PutSjDxStack(const QString& type, const QString& title, const QString& tel, const QString& text) override
    {
        return smsEngine().PutSjDxStack(-1, -1, g().gComputer, kKind, kNoDate, QString(), type, title, tel, text, -1);
    }
    int AddCsJsdxToMdb(const QString& type, const QString& title, const QString& tel, const QString& text) override
    {
        return smsEngine().AddCsJsdxToMdb(g().gComputer, kKind, type, title, tel, 1, text, QString(), -1, -1, kNoDate,
                                          QString(), QStringLiteral("0"));
    }
    int GetBalance(const QString& account, QString& buffer) override { return gateway().GetBalance(account, buffer); }
    bool SendWlDx(const QString& type, const QString& title, const QString& tel, const QString& text) override
    {
        return smsEngine().SendWlDx(g().gComputer, kKind, -1, -1, kNoDate, QString(), type, title, tel, 1, text,
                                    QString());
    }
};

}  // namespace

EditorSmsPort& RealEditorSmsPort()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference
    // but must not delete it.
    static EnginePort port;
    return port;
}

QString SendEditorSms(EditorSmsPort& port, const QString& type, const QString& name, const QString& tel,
                      const QString& text, bool& clear)
{
    clear = true;
    Station& s = g();
    const DxSetupRec& d = s.gDxSetup;
    // A file another station holds is not waited for on the window: the
    // user is told to send later, and the text stays for it.
    ShortBusyWait quick(*s.gCnWork);
    // Read before any port call, so that a later difference means a file was found held during
    // this send and not earlier.
    const qint64 heldBefore = s.gCnWork->heldCount();
    // Has a side effect: when a hold is detected it also clears `clear`. It is therefore called
    // only after a route has failed.
    const auto held = [&] {
        if (s.gCnWork->heldCount() == heldBefore)
            return false;
        clear = false;
        return true;
    };
    // A non-blank DxUserCom takes precedence over the other routes, whether or not this station is
    // the master.
    if (!d.DxUserCom.trimmed().isEmpty()) {
        if (port.PutSjDxStack(type, name, tel, text))
            return QStringLiteral("短信已发送至手机/短信猫短信发送队列,请通过短信记录窗口查看短信发送结果");
        return held() ? HeldMasterFileText() : QStringLiteral("共享冲突或手机/短信猫短信队列已满,短信发送失败");
    }
    // A station that is not the master hands the SMS over for the master to send, and so never
    // queries the balance itself.
    if (!s.isMaster()) {
        const int r = port.AddCsJsdxToMdb(type, name, tel, text);
        if (r == 1)
            return QStringLiteral("短信已投放到主站(由主站代理发送),稍候请通过发送记录窗口查看短信发送结果");
        if (r == -2)
            return QStringLiteral("网络故障,短信投放到主站(由主站代理发送)失败");
        return held() ? HeldMasterFileText() : QStringLiteral("共享冲突,短信投放到主站(由主站代理发送)失败");
    }
    const QString account = d.DxUser.trimmed();
    QString buffer;
    const int code = port.GetBalance(account, buffer);
    // The balance is checked before SendWlDx, so a refused SMS never reaches the gateway's send
    // and its text is kept for another try.
    const QString refusal = SmsBalanceRefusal(code, buffer, account, text, d.DxTail.str());
    if (!refusal.isEmpty()) {
        clear = false;
        return refusal;
    }
    if (port.SendWlDx(type, name, tel, text))
        return QStringLiteral("短信发送成功!");
    return held() ? HeldMasterFileText() : QStringLiteral("短信发送失败!");
}
