/*
 * Checks how a card reads the messages stored in its modem: it lists them, writes them to
 * DxRcvHist and deletes from the modem what it has stored. The tests put messages into a SimModem,
 * let ReadInbox() or their own waits carry the card through init, listing and the end of the job,
 * and then compare the table with what is left in the modem. What was not stored must remain
 * there, and what was stored must be stored once, even if its deletion fails.
 */
#include "modem_rig.h"

#include "core/station.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

using Reply = SimModem::Reply;

struct Rcv {
    QString date, type, title, tel, content, user;
};

QList<Rcv> Received()
{
    QList<Rcv> out;
    Query q(g().gCnLocal, QStringLiteral("SELECT datRcvDate, strBirthType, strTitle, strTel, strContent, strDxUser "
                                         "FROM DxRcvHist ORDER BY ID"));
    while (q.next())
        out.append({q.textOrEmpty(0), q.textOrEmpty(1), q.textOrEmpty(2), q.textOrEmpty(3), q.textOrEmpty(4),
                    q.textOrEmpty(5)});
    return out;
}

// Runs until the card has read its inbox once after its init.
void ReadInbox(ModemRig& rig)
{
    // The order of the waits matters: Job is 0 before the listing starts too, so waiting for that
    // alone would end too early. A failed ASSERT leaves this helper but not the test that called
    // it.
    ASSERT_TRUE(rig.runUntil([&] { return rig.card(0).InitDone; }, 20000));
    ASSERT_TRUE(rig.runUntil([&] { return rig.sim(0).log.contains(QStringLiteral("AT+CMGL=4")); }, 60000));
    ASSERT_TRUE(rig.runUntil([&] { return rig.card(0).Job == 0; }, 30000));
}

TEST(CardInbox, StoresAndDeletesWhatItStored)
{
    ModemRig rig;
    ExecOn(rig.dbPath, QStringLiteral("INSERT INTO birthday (ID, About, Type, Tel) VALUES (7, '张三', '客户', '13912345678')"));
    SimModem::Incoming a;
    const int first = rig.sim(0).receive(a);
    SimModem::Incoming b;
    b.number = QStringLiteral("Bank");
    b.text = QStringLiteral("余额");
    // These two change the layout in front of the text, so the content must be found by the
    // lengths in the PDU, not at a fixed place.
    b.scaOctets = 1;
    b.concatHeader = true;
    rig.sim(0).receive(b);
    SimModem::Incoming sevenBit;
    // Not coded in UCS2, so it is not stored; it must then stay in the modem, as deleting it would
    // lose the message.
    sevenBit.ucs2 = false;
    sevenBit.text = QStringLiteral("hello");
    const int refused = rig.sim(0).receive(sevenBit);
    ReadInbox(rig);
    const QList<Rcv> r = Received();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].date, QStringLiteral("2014-02-13 08:45:00"));
    EXPECT_EQ(r[0].type, QStringLiteral("客户"));
    EXPECT_EQ(r[0].title, QStringLiteral("张三"));
    EXPECT_EQ(r[0].tel, QStringLiteral("13912345678"));
    EXPECT_EQ(r[0].content, QStringLiteral("你好"));
    EXPECT_EQ(r[0].user, QStringLiteral("M1"));
    EXPECT_EQ(r[1].tel, QStringLiteral("Bank"));
    EXPECT_EQ(r[1].title, QString());
    EXPECT_EQ(r[1].content, QStringLiteral("余额"));
    EXPECT_EQ(rig.sim(0).storedIndexes(), QList<int>{refused});
    EXPECT_EQ(rig.sim(0).deleted, QStringList({QString::number(first), QString::number(first + 1)}));
    EXPECT_TRUE(rig.driver->newSmOn);
    EXPECT_EQ(fakes().music.played.size(), 2);
    EXPECT_TRUE(fakes().music.played.first().endsWith(QStringLiteral("短信铃声.mp3")));
}

// No sender: stored with an empty number, matched to no contact (not to one
// without a mobile), and deleted from the modem.
TEST(CardInbox, MessageWithoutASenderIsStored)
{
    ModemRig rig;
    ExecOn(rig.dbPath, QStringLiteral("INSERT INTO birthday (ID, About, Type, Tel) VALUES (7, '张三', '客户', '')"));
    SimModem::Incoming m;
    m.number = QString();
    const int index = rig.sim(0).receive(m);
    ReadInbox(rig);
    const QList<Rcv> r = Received();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].tel, QString());
    EXPECT_EQ(r[0].type, QString());
    EXPECT_EQ(r[0].title, QString());
    EXPECT_EQ(r[0].content, QStringLiteral("你好"));
    EXPECT_TRUE(rig.sim(0).storedIndexes().isEmpty());
    EXPECT_EQ(rig.sim(0).deleted, QStringList{QString::number(index)});
}

TEST(CardInbox, MessageArrivingAfterTheListingStays)
{
    ModemRig rig;
    rig.sim(0).receive({});
    // The slow deletion opens a gap in which a second message arrives after the listing. Deleting
    // by listed index leaves it alone, where a wholesale delete would lose it unread.
    rig.sim(0).script(QStringLiteral("AT+CMGD"), {SimModem::Reply::Normal, 400});
    ASSERT_TRUE(rig.runUntil([&] { return rig.card(0).InitDone; }, 20000));
    ASSERT_TRUE(rig.runUntil([&] { return rig.sim(0).log.contains(QStringLiteral("AT+CMGD=1")); }, 60000));
    const int late = rig.sim(0).receive({});
    ASSERT_TRUE(rig.runUntil([&] { return rig.card(0).Job == 0; }, 30000));
    EXPECT_EQ(rig.sim(0).storedIndexes(), QList<int>{late});
    EXPECT_EQ(Received().size(), 1);
}

TEST(CardInbox, EmptyListingDeletesNothing)
{
    ModemRig rig;
    ReadInbox(rig);
    EXPECT_TRUE(rig.sim(0).log.filter(QStringLiteral("AT+CMGD")).isEmpty());
}

TEST(CardInbox, FailedDeletionDoesNotStoreTheMessageTwice)
{
    ModemRig rig;
    rig.sim(0).receive({});
    // One error alone is scripted, so the deletion succeeds at the next poll. That poll lists the
    // same message again and must recognise it as stored.
    rig.sim(0).script(QStringLiteral("AT+CMGD"), {Reply::Error});
    ReadInbox(rig);
    ASSERT_EQ(rig.sim(0).storedIndexes().size(), 1);
    rig.run(31000);  // the next poll lists it again
    ASSERT_TRUE(rig.runUntil([&] { return rig.card(0).Job == 0 && rig.sim(0).storedIndexes().isEmpty(); }, 30000));
    EXPECT_EQ(Received().size(), 1);
}

TEST(CardInbox, ListingInChunksAndUnsolicitedLines)
{
    ModemRig rig;
    rig.sim(0).receive({});
    // The pieces can break the listing in the middle of a line, so it has to be put together
    // before it is read.
    rig.sim(0).script(QStringLiteral("AT+CMGL"), {Reply::Normal, 300, 7});
    ASSERT_TRUE(rig.runUntil([&] { return rig.card(0).InitDone; }, 20000));
    rig.sim(0).inject("\r\n+CMTI: \"SM\",2\r\n");
    ASSERT_TRUE(rig.runUntil([&] { return rig.sim(0).log.contains(QStringLiteral("AT+CMGL=4")); }, 60000));
    ASSERT_TRUE(rig.runUntil([&] { return rig.card(0).Job == 0; }, 30000));
    EXPECT_EQ(Received().size(), 1);
}

TEST(CardInbox, PhonesNeverReadTheirInbox)
{
    ModemRig rig(2, QStringLiteral("1 2"));
    // 40 seconds is longer than a polling card leaves between two listings. With nothing queued
    // these cards get no command whatever, not even an init.
    rig.run(40000);
    EXPECT_TRUE(rig.sim(0).log.isEmpty());
    EXPECT_TRUE(rig.sim(1).log.isEmpty());
}

TEST(CardInbox, ListingThatFailsEndsTheJob)
{
    for (Reply r : {Reply::Error, Reply::Silence, Reply::Garbage, Reply::LongLine}) {
        ModemRig rig;
        rig.sim(0).receive({});
        rig.sim(0).script(QStringLiteral("AT+CMGL"), {r});
        ReadInbox(rig);
        EXPECT_TRUE(Received().isEmpty());
        EXPECT_EQ(rig.sim(0).storedIndexes().size(), 1);
        // A listing that fails ends the job but does not send the card back to its init.
        EXPECT_TRUE(rig.card(0).InitDone);
    }
}

}  // namespace
