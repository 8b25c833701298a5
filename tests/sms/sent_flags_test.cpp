// What is booked when a greeting went out whole, per kind.
#include "sms/sent_flags.h"

#include "greeting_fixture.h"

namespace {

// Each test books through the master's station scope and then reads the flags back from the
// master's file; the first also compares the cached records.
class SentFlagsTest : public GreetingFixture {};

// Two contacts are added and only the first is booked, so a write that missed its Id condition
// would show up in the second one's row.
TEST_F(SentFlagsTest, TheRowsKindChoosesTheFlag)
{
    struct Case {
        const char* kind;
        // Growth SMS stores this number itself as the flag, so 115 gives DxSendCz 115. For an
        // extra date it counts from one: 3 sets DxSendFj2. The other kinds pass -1. 群发短信 has no
        // flag, yet its booking still returns true.
        int32_t czDxId;
        const char* columns;  // DxSend, DxSendHr, DxSendMy, DxSend100, DxSendBs, DxSendCz, DxSendFj2
    } cases[] = {
        {"生日短信", -1, "1|0|0|0|0|0|0"}, {"婚日短信", -1, "0|1|0|0|0|0|0"}, {"满月短信", -1, "0|0|1|0|0|0|0"},
        {"百天短信", -1, "0|0|0|1|0|0|0"}, {"半岁短信", -1, "0|0|0|0|1|0|0"}, {"成长短信", 115, "0|0|0|0|0|115|0"},
        {"附加短信", 3, "0|0|0|0|0|0|1"},  {"群发短信", -1, "0|0|0|0|0|0|0"},
    };
    for (const Case& c : cases) {
        // The row check expects exactly two rows, so contacts of the previous case must go first.
        ExecOn(pair.masterPath, QStringLiteral("DELETE FROM birthday"));
        const qint64 id = add(QStringLiteral("王"), QStringLiteral("13900000001"), QString());
        const qint64 other = add(QStringLiteral("李"), QStringLiteral("13900000002"), QString());
        load();
        {
            StationScope scope(pair.master);
            EXPECT_TRUE(BookDxSend(QString::fromUtf8(c.kind), int32_t(id), c.czDxId));
        }
        const QString cols = QStringLiteral("DxSend, DxSendHr, DxSendMy, DxSend100, DxSendBs, DxSendCz, DxSendFj2");
        EXPECT_EQ(rows(QStringLiteral("birthday"), cols, QStringLiteral("Id")),
                  (QStringList{QString::fromUtf8(c.columns), QStringLiteral("0|0|0|0|0|0|0")}))
            << c.kind;
        // The cached record must match the file without another load, since the columns are joined
        // here in the same order as in cols.
        const BirthRec& b = cached(id);
        const QString memory = QStringList{b.DxSend, b.DxSendHr, b.DxSendMy, b.DxSend100, b.DxSendBs,
                                           QString::number(b.DxSendCz), b.DxSendFj[2]}
                                   .join(QLatin1Char('|'));
        EXPECT_EQ(memory, QString::fromUtf8(c.columns)) << c.kind;
        EXPECT_EQ(cached(other).DxSend.str(), QStringLiteral("0"));
    }
}

// Of the setters only the growth one reports a failed write; the booking of
// a greeting sent reports every one, so that it is booked again.
TEST_F(SentFlagsTest, TheBookingReportsAFailedWrite)
{
    const qint64 id = add(QStringLiteral("王"), QStringLiteral("13900000001"), QString());
    load();
    StationScope scope(pair.master);
    // With the table renamed, an UPDATE of birthday fails while the connection itself stays open.
    pair.master.gCnLocal.exec(QStringLiteral("ALTER TABLE birthday RENAME TO gone"));
    EXPECT_TRUE(SetDxSend({int32_t(id)}));
    EXPECT_TRUE(SetDxSendFj(int32_t(id), 2));
    EXPECT_FALSE(SetDxSendCz(int32_t(id), 100));
    EXPECT_FALSE(BookDxSend(QStringLiteral("成长短信"), int32_t(id), 100));
    EXPECT_FALSE(BookDxSend(QStringLiteral("生日短信"), int32_t(id), -1));
    EXPECT_FALSE(BookDxSend(QStringLiteral("附加短信"), int32_t(id), 3));
}

TEST_F(SentFlagsTest, OneStatementSetsTheFlagOfABatch)
{
    std::vector<int32_t> ids;
    for (int i = 0; i < 10; ++i)
        ids.push_back(int32_t(add(QStringLiteral("客%1").arg(i), QStringLiteral("13900000001"), QString())));
    // This contact is left out of ids; a count of 11 instead of 10 would mean the batch reached
    // beyond its list.
    add(QStringLiteral("别人"), QStringLiteral("13900000001"), QString());
    StationScope scope(pair.master);
    EXPECT_TRUE(SetDxSendHr(ids));
    EXPECT_EQ(rows(QStringLiteral("birthday"), QStringLiteral("DxSendHr")).count(QStringLiteral("1")), 10);
}

}  // namespace
