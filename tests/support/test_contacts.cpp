/*
 * Builds contact rows in memory as column-value maps and inserts them into `birthday`.
 * GeneratedContact() derives each value from the index alone, so the same index gives the same
 * contact in every run, and FullContact() starts from that contact and overwrites or adds fields.
 * AddContact() turns whatever columns the map holds into one INSERT, and the other inserting
 * functions go through it.
 */
#include "test_contacts.h"

#include "core/database.h"
#include "core/date_text.h"

#include <QStringList>
#include <gtest/gtest.h>

TestContact::TestContact(const QString& about)
{
    const QString empty = QStringLiteral("");
    values = {
        {QStringLiteral("About"), about},         {QStringLiteral("Nichen"), empty},
        {QStringLiteral("Type"), QStringLiteral("客户")},
        {QStringLiteral("Tel"), empty},           {QStringLiteral("gdTel"), empty},
        {QStringLiteral("strSr"), empty},         {QStringLiteral("strHr"), empty},
        {QStringLiteral("intNums"), 3},           {QStringLiteral("Duanxin"), QStringLiteral("是")},
        {QStringLiteral("Sex"), QStringLiteral("男")},
        {QStringLiteral("Chenhu"), QStringLiteral("先生")},
        {QStringLiteral("Class"), empty},         {QStringLiteral("QQ_MSN"), empty},
        {QStringLiteral("Company"), empty},       {QStringLiteral("Address"), empty},
        {QStringLiteral("SfzNo"), empty},         {QStringLiteral("No"), empty},
        {QStringLiteral("NoType"), empty},        {QStringLiteral("Jifen"), 0},
        {QStringLiteral("JifenProc"), empty},     {QStringLiteral("jsNo"), empty},
        {QStringLiteral("strPic"), empty},        {QStringLiteral("Beizhu"), empty},
        {QStringLiteral("strHfr"), empty},
    };
    for (int k = 0; k < 8; ++k) {
        values[QStringLiteral("AboutFj%1").arg(k)] = empty;
        values[QStringLiteral("strSrFj%1").arg(k)] = empty;
    }
}

// Columns, marks and parameters are collected in one pass over the map, so each value stays at the
// position of its column. A column added with set() must exist in the table, or the insert fails.
// The failure is recorded without ending the test, so callers need to look for the 0.
qint64 AddContact(Db& db, const TestContact& c)
{
    QStringList cols, marks;
    QVariantList params;
    for (auto it = c.values.cbegin(); it != c.values.cend(); ++it) {
        cols << it.key();
        marks << QStringLiteral("?");
        params << it.value();
    }
    const QString sql = QStringLiteral("INSERT INTO birthday (") + cols.join(QLatin1Char(',')) +
                        QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    if (!db.exec(sql, params)) {
        ADD_FAILURE() << "cannot add a contact: " << AdoErrorList(db).toStdString();
        return 0;
    }
    return db.lastInsertId();
}

qint64 AddContactOn(const QString& dbPath, const TestContact& c)
{
    Db db;
    if (!db.open(dbPath, DbDefaultKey(), false)) {
        ADD_FAILURE() << "cannot open " << dbPath.toStdString();
        return 0;
    }
    return AddContact(db, c);
}

// Each field cycles with its own period, which mixes the cases. For i = 42 the name is 张客42 and
// the category 朋友 (42 % 9 = 6); the mobile number is a malformed one, 42 being a multiple of 7,
// and the birthday is the lunar 1992-7-15. The index must not be negative, as it selects from the
// arrays.
TestContact GeneratedContact(int i)
{
    static const char* const kTypes[] = {"客户", "同事", "代理商", "供应商", "家人", "同学", "朋友", "其他", "旧类别"};
    static const char* const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周"};
    TestContact c(QString::fromUtf8(kSurnames[i % 10]) + QStringLiteral("客%1").arg(i));
    c.set(QStringLiteral("Type"), QString::fromUtf8(kTypes[i % 9]));
    c.set(QStringLiteral("Nichen"), QStringLiteral("小%1").arg(i % 100));
    // Every seventh number is malformed, so the SMS switch reads as off.
    c.set(QStringLiteral("Tel"), i % 7 == 0 ? QStringLiteral("1381234") : QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')));
    if (i % 3 == 0)
        c.set(QStringLiteral("gdTel"), QStringLiteral("0571%1").arg(80000000 + i));
    // Days end at 28, so that the date exists in every month, February included.
    const int year = 1950 + i % 60, month = 1 + i % 12, day = 1 + i % 28;
    // Odd contacts get a solar birthday and even ones a lunar one. Multiples of 50 are even, so
    // the leap-month flag always falls on a lunar date.
    c.set(QStringLiteral("strSr"), i % 2 ? GlDateText(QDate(year, month, day)) : NlDateText(year, month, i % 50 == 0, day));
    // The wedding is 25 years after the birth year: i = 4 gives 1954 and a wedding on 1979-10-08.
    if (i % 4 == 0)
        c.set(QStringLiteral("strHr"), GlDateText(QDate(year + 25, 1 + (i + 5) % 12, 1 + (i + 3) % 28)));
    c.set(QStringLiteral("Sex"), i % 2 ? QStringLiteral("男") : QStringLiteral("女"));
    c.set(QStringLiteral("Class"), QStringLiteral("部门%1").arg(i % 12));
    c.set(QStringLiteral("Company"), QStringLiteral("杭州某某科技有限公司第%1分公司").arg(i % 40));
    c.set(QStringLiteral("Address"), QStringLiteral("浙江省杭州市西湖区文三路%1号").arg(i % 500));
    if (i % 5 == 0) {
        c.set(QStringLiteral("No"), QStringLiteral("%1").arg(100000 + i));
        c.set(QStringLiteral("NoType"), QStringLiteral("积分卡"));
        c.set(QStringLiteral("Jifen"), i * 3);
        c.set(QStringLiteral("JifenProc"), QStringLiteral("2024-01-01 +%1>>2024-02-01 -%2").arg(i).arg(i / 2));
    }
    c.set(QStringLiteral("Beizhu"), i % 6 == 0 ? QStringLiteral("老客户，喜欢喝茶。>>").repeated(6) : QStringLiteral("备注%1").arg(i));
    if (i % 8 == 0) {
        c.set(QStringLiteral("AboutFj0"), QStringLiteral("父亲生日"));
        c.set(QStringLiteral("strSrFj0"), NlDateText(1940 + i % 30, 1 + i % 12, false, 1 + i % 29));
    }
    if (i % 10 == 0)
        c.set(QStringLiteral("strHfr"), GlDateText(QDate(2024, 1 + i % 12, 1 + i % 28)));
    return c;
}

// Replaces the fields that GeneratedContact() fills only for some indexes, so the mobile number is
// well formed here even for multiples of 7. The birthday, category and remarks stay as generated.
TestContact FullContact(int i, int historyEntries, bool ownTimes)
{
    TestContact c = GeneratedContact(i);
    c.set(QStringLiteral("Tel"), QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')));
    c.set(QStringLiteral("gdTel"), QStringLiteral("0571-%1").arg(80000000 + i));
    c.set(QStringLiteral("strHr"), GlDateText(QDate(1980 + i % 30, 1 + i % 12, 1 + i % 28)));
    c.set(QStringLiteral("QQ_MSN"), QStringLiteral("%1@qq.com").arg(i, 8, 10, QLatin1Char('0')));
    c.set(QStringLiteral("SfzNo"), QStringLiteral("1101011990%1").arg(i, 8, 10, QLatin1Char('0')));
    c.set(QStringLiteral("strPic"), QStringLiteral("/home/shop/照片/客户%1.jpg").arg(i));
    c.set(QStringLiteral("No"), QStringLiteral("%1").arg(100000 + i));
    c.set(QStringLiteral("NoType"), QStringLiteral("积分卡"));
    c.set(QStringLiteral("jsNo"), QStringLiteral("%1").arg(200000 + i));
    c.set(QStringLiteral("strHfr"), GlDateText(QDate(2024, 1 + i % 12, 1 + i % 28)));
    for (int k = 0; k < 8; ++k) {
        c.set(QStringLiteral("AboutFj%1").arg(k), QStringLiteral("附加日子%1号%2").arg(k).arg(i % 100));
        // Shifted by k, so that the eight dates of one contact differ. Lunar days go up to 29,
        // which every lunar month has.
        c.set(QStringLiteral("strSrFj%1").arg(k), NlDateText(1940 + (i + k) % 30, 1 + (i + k) % 12, false, 1 + (i + k) % 29));
    }
    QStringList history;
    int sum = 0;
    for (int e = 0; e < historyEntries; ++e) {
        // Between 10 and 99 points, and always a gain.
        const int change = 10 + (i + e) % 90;
        sum += change;
        // With its own times, the first entry falls on the contact's own second of the day.
        const int hour = ownTimes ? (e + i / 3600) % 24 : e % 24;
        // With ownTimes, i is read as seconds into the day: contact 3725 has its first entry at
        // 1:02:05 and the next at 2:02:05. The first entries thus stay distinct for indexes below
        // 86400.
        const int minute = ownTimes ? i / 60 % 60 : 5, second = ownTimes ? i % 60 : 3;
        // An entry is four items of the comma-joined list: time, amount, gift and change. The
        // first for contact 0 is "2024-01-01  0:05:03", "100.00", "礼品0号" and "+10"; the hour is
        // padded with a space, not a zero.
        history << QStringLiteral("2024-%1-%2 %3:%4:%5")
                       .arg(1 + e % 12, 2, 10, QLatin1Char('0'))
                       .arg(1 + e % 28, 2, 10, QLatin1Char('0'))
                       .arg(hour, 2, 10, QLatin1Char(' '))
                       .arg(minute, 2, 10, QLatin1Char('0'))
                       .arg(second, 2, 10, QLatin1Char('0'))
                << QStringLiteral("%1.00").arg(change * 10) << QStringLiteral("礼品%1号").arg(e % 7)
                << QStringLiteral("+%1").arg(change);
    }
    // The balance is the sum of the entries written here. With no entries both card values are
    // still set, to 0 and an empty history, replacing those of GeneratedContact().
    c.set(QStringLiteral("Jifen"), sum);
    c.set(QStringLiteral("JifenProc"), history.join(QLatin1Char(',')));
    return c;
}

// All or nothing: the first contact that fails rolls back those before it. The contacts are those
// with indexes 0 to n - 1.
bool AddGeneratedContacts(Db& db, int n)
{
    if (!db.begin())
        return false;
    for (int i = 0; i < n; ++i)
        if (AddContact(db, GeneratedContact(i)) == 0) {
            db.rollback();
            return false;
        }
    return db.commit();
}
