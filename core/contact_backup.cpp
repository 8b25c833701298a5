#include "contact_backup.h"
#include "contact_backup_choice.h"

#include "backup_target.h"
#include "contact_cache.h"
#include "date_text.h"
#include "helpers.h"
#include "station.h"
#include "text_file.h"

#include "platform/ansi_codec.h"
#include "platform/db.h"
#include "platform/text_lines.h"
#include "platform/services.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

QString accessErrorText() { return QStringLiteral("严重警告:生日自动备份时文件访问出错！"); }

// Writes the fields of one line in place. The line grows only when a field
// may not fit in what it already holds, and is cut back to what was written
// at the end.
class LineWriter {
public:
    explicit LineWriter(QString& line) : line_(line)
    {
        const qsizetype at = line.size();
        line.resize(std::max(line.capacity(), at + 1024));
        out_ = line.data() + at;
    }
    ~LineWriter() { line_.resize(out_ - line_.constData()); }
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    void put(QChar c)
    {
        room(1);
        *out_++ = c;
    }
    void put(QStringView s)
    {
        room(s.size());
        out_ = std::copy(s.begin(), s.end(), out_);
    }

    // A value on its one line, trimmed (see AppendOneLine).
    void text(QStringView value)
    {
        const QStringView t = OneLineTrimmed(value);
        room(2 * t.size());
        out_ = WriteOneLine(out_, t);
    }

    void field(QStringView value)
    {
        put(QLatin1Char('\t'));
        text(value);
    }

    void phone(QStringView tel)
    {
        put(QLatin1Char('\t'));
        if (!OneLineTrimmed(tel).isEmpty())
            put(u"T:");
        text(tel);
    }

    void solarDate(const QString& text)
    {
        const QDate d = GlTextToDate(text);
        // In the short date format, yyyy-MM-dd, the form dates are stored in;
        // an unreadable solar text is written as it stands rather than dropped.
        if (d.isValid())
            put(DbDateText(d));
        else
            this->text(text);
    }

    // Two fields: the date and how it is reminded; two empty fields for no date.
    void pair(const QString& text, QStringView sep)
    {
        put(QLatin1Char('\t'));
        if (!IsNonBlank(text)) {
            put(QLatin1Char('\t'));
            return;
        }
        if (text.startsWith(QStringLiteral("公历"))) {
            solarDate(text.mid(2));
            put(u"\t按公历提醒");
            return;
        }
        // Lunar: year, month (a leap month keeps its "闰"), day by their positions.
        QChar month[3];
        qsizetype monthSize = 0;
        for (const QChar c : QStringView(text).mid(7, 3))
            if (c != QLatin1Char(' '))
                month[monthSize++] = c;
        this->text(QStringView(text).mid(2, 4));
        put(sep);
        this->text(QStringView(month, monthSize));
        put(sep);
        this->text(QStringView(text).mid(11, 2));
        put(u"\t按农历提醒");
    }

private:
    // Room for `n` more characters from the write position on.
    void room(qsizetype n)
    {
        const qsizetype at = out_ - line_.constData();
        if (at + n <= line_.size())
            return;
        line_.resize(std::max(at + n, 2 * line_.size()));
        out_ = line_.data() + at;
    }

    QString& line_;
    QChar* out_ = nullptr;
};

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
    const QString today = DbDateText(ClockToday());
    for (const QChar c : {QLatin1Char('-'), QLatin1Char('/'), QLatin1Char('.')})
        if (today.contains(c))
            return QString(c);
    return {};
}

void AppendBirthBackupLine(QString& line, const BirthRow& r, const QString& sep)
{
    LineWriter w(line);
    w.text(r.About);
    w.field(r.Type);
    w.field(r.Class);
    w.phone(r.Tel);
    w.phone(r.gdTel);
    w.pair(r.strSr, sep);
    w.pair(r.strHr, sep);
    w.field(r.No);
    w.field(r.NoType);
    w.field(QString::number(r.Jifen));
    w.field(r.JifenProc);
    w.field(r.jsNo);
    w.field(QString::number(r.intNums));
    w.field(r.Duanxin);
    w.field(r.Sex);
    w.field(r.Nichen);
    w.field(r.Chenhu);
    w.field(r.QQ_MSN);
    w.field(r.Company);
    w.field(r.Address);
    w.field(r.SfzNo);
    w.field(r.strPic);
    w.field(r.Beizhu);
    for (size_t k = 0; k < 8; ++k) {
        w.field(r.AboutFj[k]);
        w.pair(r.strSrFj[k], sep);
    }
    w.put(QLatin1Char('\t'));
    if (IsNonBlank(r.strHfr))
        w.solarDate(r.strHfr);
}

namespace {

// Whether a line's first field holds a name: a character other than a
// blank or a comma, which no name keeps.
bool holdsName(QStringView field)
{
    return std::any_of(field.begin(), field.end(), [](QChar c) { return c != u',' && !IsBlankOrSpace(c); });
}

}  // namespace

int BirthBackupContacts(const QString& path, int enough)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // Read as the import reads it: in the encoding it chooses, by the same
    // lines (the program's own file quotes no cell). A text of UTF-8 or the
    // code page is split as its bytes, and only the starts of its lines are
    // read as text. Of a file larger than the import reads, the part it
    // would read, so that none of what the file holds is taken for less.
    const QByteArray bytes = f.read(kImportTextFileBytes);
    const UserTextCoding how = ChooseUserTextCoding(bytes);
    if (how.coding == TextCoding::Workbook)
        return 0;
    const QByteArrayView body = QByteArrayView(bytes).sliced(how.mark);
    // The settings sections of a full export come before the title line.
    const QString title = BirthBackupTitles().first() + QLatin1Char('\t');
    bool titled = false;
    int n = 0;
    const auto take = [&](QStringView head, bool named) {
        if (!titled)
            titled = head.startsWith(title);
        else if (named)
            ++n;
        return n < enough;
    };
    if (how.coding == TextCoding::Utf16LE || how.coding == TextCoding::Utf16BE) {
        const QString text = DecodeUserText(body, how.coding);
        ForEachTextLine(QStringView(text), false, [&](QStringView line) {
            const qsizetype tab = line.indexOf(u'\t');
            return take(line, holdsName(tab < 0 ? line : line.first(tab)));
        });
        return n;
    }
    // Enough of a line's start for the title: at most four bytes a character.
    const qsizetype titleBytes = 4 * title.size();
    ForEachTextLine(body, false, [&](QByteArrayView line) {
        const qsizetype tab = line.indexOf('\t');
        const QByteArrayView field = tab < 0 ? line : line.first(tab);
        // A field of printable characters of the first 128 is looked at as
        // it is; any other is read as text.
        const bool plain = std::all_of(field.begin(), field.end(), [](char c) { return c >= ' ' && c < 0x7F; });
        const bool named = plain ? std::any_of(field.begin(), field.end(), [](char c) { return c != ' ' && c != ','; })
                                 : holdsName(DecodeUserText(field, how.coding));
        return take(titled ? QString() : DecodeUserText(line.first(std::min(line.size(), titleBytes)), how.coding), named);
    });
    return n;
}

QString BirthBackupBeside(const QString& turnFile)
{
    const QString stem = turnFile.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive) ? turnFile.chopped(4) : turnFile;
    return stem + QStringLiteral("_新.txt");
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
    base_ = base;
    target_ = BirthBackupFileOfTurn(base, turn);
    s.gTxStatus[1].clear();
    if (IsDatabaseFile(base) || IsDatabaseFile(target_) || IsDatabaseFile(target_ + QStringLiteral(".tmp"))) {
        SetPanel(1, accessErrorText());
        return false;
    }

    sep_ = BirthBackupDateSeparator();
    rows_ = 0;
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

void BirthBackup::writeRow(const BirthRow& row)
{
    if (!on_)
        return;
    line_.resize(0);  // keeps its capacity for the next rows
    AppendBirthBackupLine(line_, row, sep_);
    if (!file_.writeLine(line_))
        fail();
    else
        ++rows_;
}

void BirthBackup::finish()
{
    if (!on_)
        return;
    // A new or emptied database never takes the place of the contacts a
    // turn's file holds: the start on a new database that the advice for
    // two damaged ones asks for keeps the text backup the advice names. A
    // list that lost a few contacts replaces it as usual.
    // A contact's line holds at least its 49 TABs and CR LF: a file too
    // short to hold that many more lines is not read at all.
    constexpr qint64 kLeastLineBytes = 51;
    // Counted as far as it tells whether the file holds many more.
    const int needed = std::max(2 * rows_ + 1, rows_ + kFewContactsLost);
    const QFileInfo old(target_);
    const int held = old.isFile() && (rows_ == 0 || old.size() / kLeastLineBytes >= needed)
                         ? BirthBackupContacts(target_, needed)
                         : 0;
    const auto keptWords = [this]() -> QString {
        return QStringLiteral("未覆盖") + QFileInfo(target_).fileName() + QStringLiteral("(存有") +
               QString::number(BirthBackupContacts(target_)) + QStringLiteral("个联系人)");
    };
    if (held > 0 && rows_ == 0) {
        abandon();
        // After a list cut on purpose the newest contacts are in a …_新.txt
        // (or another turn's file): named first, so that a database found
        // missing is not refilled from the list before the cut.
        QString newest;
        const TextBackupChoice choice = ChooseContactTextBackupOf(base_);
        if (choice.newest && QFileInfo(choice.newest->path) != QFileInfo(target_))
            newest = QStringLiteral("最新的文本备份是") + QFileInfo(choice.newest->path).fileName() +
                     QStringLiteral("(存有") + QString::number(choice.newest->contacts) + QStringLiteral("个联系人),");
        SetPanel(1, QStringLiteral("生日自动备份:联系人为空,") + newest + keptWords());
        return;
    }
    if (HoldsManyMoreContacts(held, rows_)) {
        const QString beside = BirthBackupBeside(target_);
        if (IsDatabaseFile(beside) || !file_.commit(beside)) {
            fail();
            return;
        }
        on_ = false;
        // The kept file and its count first, where a narrow panel shows them.
        SetPanel(1, QStringLiteral("生日自动备份:") + keptWords() + QLatin1Char(',') + QString::number(rows_) +
                        QStringLiteral("个联系人写入") + QFileInfo(beside).fileName());
        return;
    }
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
