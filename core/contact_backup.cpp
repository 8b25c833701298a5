#include "contact_backup.h"

#include "backup_target.h"
#include "contact_cache.h"
#include "date_text.h"
#include "station.h"
#include "text_file.h"

#include "platform/ansi_codec.h"
#include "platform/services.h"

#include <QFileInfo>

namespace {

// The system's short date format; its general format writes dates the same way.
const QString& shortDateFormat()
{
    static const QString f = QStringLiteral("yyyy-MM-dd");
    return f;
}

QString accessErrorText() { return QStringLiteral("严重警告:生日自动备份时文件访问出错！"); }

// A date in the short format, yyyy-MM-dd.
QString shortDate(const QDate& d)
{
    if (d.year() < 1 || d.year() > 9999)
        return d.toString(shortDateFormat());
    QString t(10, Qt::Uninitialized);
    char16_t* p = reinterpret_cast<char16_t*>(t.data());
    auto put = [&p](int v, int digits) {
        for (int i = digits - 1; i >= 0; --i, v /= 10)
            p[i] = char16_t(u'0' + v % 10);
        p += digits;
    };
    put(d.year(), 4);
    *p++ = u'-';
    put(d.month(), 2);
    *p++ = u'-';
    put(d.day(), 2);
    return t;
}

// A field's value on its one line, trimmed (see AppendOneLine).
void appendText(QString& line, QStringView value) { AppendOneLine(line, value.trimmed()); }

void appendSolarDate(QString& line, const QString& text)
{
    const QDate d = GlTextToDate(text);
    // An unreadable solar text is written as it stands rather than dropped.
    if (d.isValid())
        line += shortDate(d);
    else
        appendText(line, text);
}

// Two fields: the date and how it is reminded; two empty fields for no date.
void appendPair(QString& line, const QString& text, const QString& sep)
{
    line += QLatin1Char('\t');
    if (!IsNonBlank(text)) {
        line += QLatin1Char('\t');
        return;
    }
    if (text.startsWith(QStringLiteral("公历"))) {
        appendSolarDate(line, text.mid(2));
        line += QStringLiteral("\t按公历提醒");
        return;
    }
    // Lunar: year, month (a leap month keeps its "闰"), day by their positions.
    QString month = text.mid(7, 3);
    month.remove(QLatin1Char(' '));
    appendText(line, QStringView(text).mid(2, 4));
    line += sep;
    appendText(line, month);
    line += sep;
    appendText(line, QStringView(text).mid(11, 2));
    line += QStringLiteral("\t按农历提醒");
}

void appendField(QString& line, const QString& value)
{
    line += QLatin1Char('\t');
    appendText(line, value);
}

void appendPhone(QString& line, const QString& tel)
{
    line += QLatin1Char('\t');
    if (!QStringView(tel).trimmed().isEmpty())
        line += QLatin1String("T:");
    appendText(line, tel);
}

}  // namespace

const QStringList& BirthBackupTitles()
{
    static const QStringList titles = [] {
        QStringList t{
            QStringLiteral("[姓名]"), QStringLiteral("[类别]"), QStringLiteral("[部门/类型]"),
            QStringLiteral("[移动电话]"), QStringLiteral("[其他电话]"), QStringLiteral("[公历/农历生日]"),
            QStringLiteral("[生日提醒方式]"), QStringLiteral("[公历/农历婚日]"), QStringLiteral("[婚日提醒方式]"),
            QStringLiteral("[卡号]"), QStringLiteral("[卡型]"), QStringLiteral("[积分/金额]"),
            QStringLiteral("[积分/储值记录]"), QStringLiteral("[介绍卡号]"), QStringLiteral("[提醒天数]"),
            QStringLiteral("[短信祝福]"), QStringLiteral("[性别]"), QStringLiteral("[昵称]"),
            QStringLiteral("[称谓]"), QStringLiteral("[QQ/MSN]"), QStringLiteral("[公司名称]"),
            QStringLiteral("[地址]"), QStringLiteral("[身份证号]"), QStringLiteral("[照片]"),
            QStringLiteral("[备注]"),
        };
        for (int k = 1; k <= 8; ++k) {
            const QString n = QString::number(k);
            t << QStringLiteral("[附加提醒") + n + QStringLiteral("名称]")
              << QStringLiteral("[附加提醒") + n + QStringLiteral("公/农历日期]")
              << QStringLiteral("[附加提醒") + n + QStringLiteral("提醒方式]");
        }
        t << QStringLiteral("[回访日期]");
        return t;
    }();
    return titles;
}

QString BirthBackupBase()
{
    const Station& s = g();
    if (s.gSetup.intAutoBkup == 1)
        return s.gSetup.strAutoBkup.trimmed();
    return s.dataDir() + QStringLiteral("生日自动备份.txt");
}

QString BirthBackupFileOfTurn(const QString& base, int turn)
{
    if (turn == 0)
        return base;
    return base.left(qMax<qsizetype>(0, base.size() - 4)) + QString::number(turn) + QStringLiteral(".txt");
}

QString BirthBackupDateSeparator()
{
    const QString today = ClockToday().toString(shortDateFormat());
    for (const QChar c : {QLatin1Char('-'), QLatin1Char('/'), QLatin1Char('.')})
        if (today.contains(c))
            return QString(c);
    return {};
}

void AppendBirthBackupLine(QString& line, const BirthRow& r, const QString& sep)
{
    appendText(line, r.About);
    appendField(line, r.Type);
    appendField(line, r.Class);
    appendPhone(line, r.Tel);
    appendPhone(line, r.gdTel);
    appendPair(line, r.strSr, sep);
    appendPair(line, r.strHr, sep);
    appendField(line, r.No);
    appendField(line, r.NoType);
    appendField(line, QString::number(r.Jifen));
    appendField(line, r.JifenProc);
    appendField(line, r.jsNo);
    appendField(line, QString::number(r.intNums));
    appendField(line, r.Duanxin);
    appendField(line, r.Sex);
    appendField(line, r.Nichen);
    appendField(line, r.Chenhu);
    appendField(line, r.QQ_MSN);
    appendField(line, r.Company);
    appendField(line, r.Address);
    appendField(line, r.SfzNo);
    appendField(line, r.strPic);
    appendField(line, r.Beizhu);
    for (size_t k = 0; k < 8; ++k) {
        appendField(line, r.AboutFj[k]);
        appendPair(line, r.strSrFj[k], sep);
    }
    line += QLatin1Char('\t');
    if (IsNonBlank(r.strHfr))
        appendSolarDate(line, r.strHfr);
}

// ---------------------------------------------------------------------------

BirthBackup::~BirthBackup() { abandon(); }

bool BirthBackup::begin(int turn)
{
    Station& s = g();
    const QString base = BirthBackupBase();
    if (s.gSetup.intAutoBkup == 1) {
        const qsizetype slash = base.lastIndexOf(QLatin1Char('/'));
        if (slash < 0) {
            SetPanel(1, accessErrorText());
            return false;
        }
        const QString folder = slash == 0 ? QStringLiteral("/") : base.left(slash);
        if (!QFileInfo(folder).isDir()) {
            s.gTxStatus[1] = QStringLiteral("<生日自动备份失败>");
            SetPanel(1, QStringLiteral("严重警告:生日自动备份文件路径不可存取，生日记录自动备份失败!"));
            return false;
        }
    }
    target_ = BirthBackupFileOfTurn(base, turn);
    s.gTxStatus[1].clear();
    if (IsDatabaseFile(base) || IsDatabaseFile(target_) || IsDatabaseFile(target_ + QStringLiteral(".tmp"))) {
        SetPanel(1, accessErrorText());
        return false;
    }

    sep_ = BirthBackupDateSeparator();
    if (!file_.open(target_)) {
        SetPanel(1, accessErrorText());
        return false;
    }
    on_ = true;
    if (!file_.writeLine(BirthBackupTitles().join(QLatin1Char('\t')))) {
        fail();
        return false;
    }
    SetPanel(1, QStringLiteral("生日自动备份中..."));
    return true;
}

QByteArray BirthBackup::lineOf(const BirthRow& row)
{
    line_.resize(0);  // keeps its capacity for the next rows
    AppendBirthBackupLine(line_, row, sep_);
    QByteArray bytes;
    AppendAnsi(bytes, line_);
    bytes += "\r\n";
    return bytes;
}

void BirthBackup::writeLine(const QByteArray& line)
{
    if (on_ && !file_.write(line))
        fail();
}

void BirthBackup::finish()
{
    if (!on_)
        return;
    if (!file_.commit()) {
        fail();
        return;
    }
    on_ = false;
    SetPanel(1, QStringLiteral("生日自动备份完毕!"));
}

void BirthBackup::abandon()
{
    if (!on_)
        return;
    on_ = false;
    file_.abandon();
}

void BirthBackup::fail()
{
    abandon();
    SetPanel(1, accessErrorText());
}
