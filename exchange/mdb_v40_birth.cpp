/*
 * Turns the contacts of an old database's birthday table into rows of the import preview.
 * GetandDispMdbV40Birth reads the whole table, drops the nameless rows, sorts the rest by Type and
 * takes them one at a time: each is checked against the current database and against the rows
 * listed before it, gets its marks and cells, and then enters the index that the three MyMdbV40
 * probes search. The full remarks lie in a vector beside the rows, found by the number in a row's
 * key.
 */
#include "mdb_v40_birth.h"

#include "core/date_text.h"
#include "core/helpers.h"
#include "platform/ansi_codec.h"
#include "platform/db.h"

#include <algorithm>

namespace {

// Old Jet order of a text column: Null first, then the texts without regard
// to case, Chinese by its code page's bytes.
bool typeBefore(const std::optional<QString>& a, const std::optional<QString>& b)
{
    // Two Nulls count as equal, as the sort needs a strict order; rows without a Type so keep the
    // order they were read in.
    if (!a || !b)
        return !a && b;
    return ToAnsi(a->toLower()) < ToAnsi(b->toLower());
}

// The reader takes its values by position in this list (value(5) is Beizhu, value(9) is intNums),
// so a name put in the middle shifts the numbers used there.
constexpr const char* kColumns[] = {"About", "No",      "Type",   "Class",  "Tel",     "Beizhu",  "strGl",  "blnIsGl",
                                    "strNL", "intNums", "Duanxin", "Sex", "QQ_MSN", "Company", "Address"};

}  // namespace

int MdbV40Rows::MyMdbV40AboutHave(const QString& type, const QString& name, const QString& cls) const
{
    return index.hasAbout(type, name, cls) ? -1 : 0;
}

int MdbV40Rows::MyMdbV40NoHave(const QString& no) const { return index.hasNo(no) ? -1 : 0; }

int MdbV40Rows::MyMdbV40TelHave(const QString& tel) const { return index.hasTel(tel) ? -1 : 0; }

QString MdbV40BirthdayText(const QString& strGl, const QString& blnIsGl, const QString& strNL)
{
    // A blank strGl means no birthday, even when strNL holds a lunar date.
    if (TrimBlanks(strGl).isEmpty())
        return {};
    if (TrimBlanks(blnIsGl) == QStringLiteral("按公历提醒")) {
        // The first two characters of strGl are skipped; the text behind them is tried with
        // GlTextToDate, then with DbParseDate.
        const QString t = TrimBlanks(TrimBlanks(strGl).mid(2));
        QDate d = GlTextToDate(t);
        if (!d.isValid())
            d = DbParseDate(t);
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    }
    DateTextParts p;
    if (!ReadDateText(strNL, p))
        return {};
    // Year 1985, leap month 4, day 7 gives 1985-闰04-07; without the leap month it is 1985-04-07.
    const QChar sep = QLatin1Char('-');
    return QString::number(p.year).rightJustified(4, QLatin1Char('0')) + sep + (p.leap ? QStringLiteral("闰") : QString()) +
           QString::number(p.month).rightJustified(2, QLatin1Char('0')) + sep +
           QString::number(p.day).rightJustified(2, QLatin1Char('0'));
}

bool GetandDispMdbV40Birth(OldDatabase& old, DuplicateProbes& db, MdbV40Rows& out, const TextSink& status,
                           const std::function<void(int)>& count)
{
    const auto stop = [&](const char* text) {
        Tell(status, QString::fromUtf8(text));
        return false;
    };
    // A probe of this program's own database that failed on its damage says so.
    const auto probeFailed = [&](const char* text) {
        const QString damage = db.damage();
        Tell(status, damage.isEmpty() ? QString::fromUtf8(text) : damage);
        return false;
    };
    OldTable t;
    if (!old.readTable(QStringLiteral("birthday"), t))
        return stop("提取源v4.x数据库(natus4.mdb)中生日记录出错!");
    std::array<int, std::size(kColumns)> at{};
    // Columns are found by name, so their order in the old table does not matter; a missing one
    // stops the import before any row is listed.
    for (size_t i = 0; i < std::size(kColumns); ++i)
        if ((at[i] = t.column(QString::fromLatin1(kColumns[i]))) < 0)
            return stop("提取源v4.x数据库(natus4.mdb)中生日记录出错!");
    // A contact without a name is no contact, as in the text files.
    const int aboutAt = at[0];
    const auto nameless = [aboutAt](const auto& r) {
        return TrimBlanks(r.value(aboutAt).value_or(QString())).isEmpty();
    };
    t.rows.erase(std::remove_if(t.rows.begin(), t.rows.end(), nameless), t.rows.end());
    const int typeAt = at[2];
    // Sorted before the keys are given, so the number in a key is the place in this order, not in
    // the old table.
    std::stable_sort(t.rows.begin(), t.rows.end(),
                     [typeAt](const auto& a, const auto& b) { return typeBefore(a.value(typeAt), b.value(typeAt)); });
    if (count)
        count(int(t.rows.size()));
    out.beizhu.assign(size_t(t.rows.size()), QString());

    for (int j = 0; j < t.rows.size(); ++j) {
        // A Null of the old contact reads as an empty text.
        const auto value = [&](int i) {
            return TrimBlanks(t.rows[j].value(at[size_t(i)]).value_or(QString()));
        };
        const QString About = value(0), No = value(1), Type = value(2), Class = value(3), Tel = value(4);
        PreviewRow row;
        row.key = QStringLiteral("R") + QString::number(j);
        QStringList c(50, QString());
        c[0] = About;
        // The name is stored already here because a failed card or mobile probe below lists the
        // row as it stands, unticked and not indexed.
        row.columns = c;
        row.ticked = false;
        int mark = kDupNone;

        // The probe's 0 is a failure and 1 a number already held; a blank number is not looked up
        // and passes as -1.
        const int noHeld = No.isEmpty() ? -1 : db.MyNoHave(No);
        if (noHeld == 0) {
            out.rows.push_back(row);
            return probeFailed("提取源v4.x数据库(natus4.mdb)生日记录过程中,判定和现有数据库中卡号是否重复时出错!");
        }
        // The marks are bits and add up. Of two old contacts with the same card, the first stays
        // free of this mark and the second gets it.
        if (noHeld == 1 || out.MyMdbV40NoHave(No) == -1)
            mark |= kDupCard;
        if (db.MyAboutHave(Type, About, Class) || out.MyMdbV40AboutHave(Type, About, Class) == -1)
            mark |= kDupName;
        const int telHeld = Tel.isEmpty() ? -1 : db.MyTelHave(Tel);
        if (telHeld == 0) {
            out.rows.push_back(row);
            return probeFailed("提取源v4.x数据库(natus4.mdb)生日记录过程中,判定和现有数据库中移动电话是否重复时出错!");
        }
        if (telHeld == 1 || out.MyMdbV40TelHave(Tel) == -1)
            mark |= kDupMobile;
        row.mark = mark;
        row.ticked = mark == kDupNone;

        c[1] = Type;
        c[2] = Class;
        c[3] = Tel;
        c[14] = value(9);
        c[15] = value(10);
        c[16] = value(11);
        c[19] = value(12);
        c[20] = value(13);
        c[21] = value(14);
        c[9] = No;
        c[10] = No.isEmpty() ? QString() : QStringLiteral("积分卡");
        c[11] = QStringLiteral("0");
        const QString beizhu = value(5);
        // A remark of 100 characters stays whole; one of 101 becomes its first 97 and the three
        // signs, 100 again.
        c[24] = beizhu.size() > 100 ? beizhu.left(97) + QStringLiteral(">>>") : beizhu;
        out.beizhu[size_t(j)] = beizhu;
        if (!value(6).isEmpty()) {
            c[5] = MdbV40BirthdayText(value(6), value(7), t.rows[j].value(at[8]).value_or(QString()));
            c[6] = value(7);
        }
        row.columns = c;
        // Indexed once its cells are final and before the move empties it, so that the next
        // contact's probes find it.
        out.index.add(row);
        out.rows.push_back(std::move(row));
    }
    return true;
}
