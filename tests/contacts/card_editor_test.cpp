/*
 * Drives CardEditor through whole sessions: a BirthEditRec goes in, open() builds the view,
 * commands change it, and cmdOK() writes the result back to the record while cmdNo() abandons it.
 * Dialogs, questions, the number lookup and the clock come from a fake port. Dialog results travel
 * through the shared contact state rather than return values, so that state is reset before each
 * test. Assertions look at the view, the record and the calls the port has logged.
 */
#include "contacts/card_editor.h"
#include "contacts/contact_state.h"

#include "core/station.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// Stands in for the windows around the editor and logs what was requested. A show call runs the
// dialog callback before it returns, so the values it leaves in cs() are there when the editor
// goes on.
struct FakeCardPort : CardEditorPort {
    void showAddJf() override { run(QStringLiteral("frmAddJf")); }
    void showRemoveJf() override { run(QStringLiteral("frmRemoveJf")); }
    void showChuZhi1() override { run(QStringLiteral("frmChuZhi1")); }
    bool askYesNo(const QString& text, const QString& title) override
    {
        // Title and text are joined in the reverse of the argument order, so expectations read
        // "title|text".
        asked << title + QLatin1Char('|') + text;
        return yes;
    }
    // The tests use three answers: -1 lets the number through, 1 means it is in use, and 0 means
    // the lookup failed.
    int MyNoHave(const QString& no) override
    {
        probed << no;
        return noHave;
    }
    // The clock stands still, which makes the stamps of new rows predictable and puts two rows in
    // the same second when a test wants that.
    QDateTime now() override { return clock; }
    void run(const QString& name)
    {
        shown << name;
        if (dialog)
            dialog(cs());
    }

    // Stays set until replaced, so a later command runs the same callback again; when empty, a
    // show call is only logged.
    std::function<void(ContactState&)> dialog;
    QStringList shown, asked, probed;
    bool yes = true;
    int noHave = -1;
    QDateTime clock{QDate(2024, 5, 3), QTime(9, 5, 3)};
};

// A purchase dialog confirming `points` for `spent` yuan.
std::function<void(ContactState&)> confirm(int32_t amount, const QString& xf = QString())
{
    // Captures by value because the callback runs after confirm() has returned. For a gift
    // exchange the second argument carries the gift name instead of the yuan spent.
    return [=](ContactState& c) {
        c.gJfDlgOK = true;
        c.gJfAmount = amount;
        c.gJfXf = xf;
    };
}

class CardEditorTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The contact and station state is global and outlives a test, so gifts, SMS flags and the
        // open marker are set anew here.
        ResetContactState();
        cs().gJfLw = QStringLiteral("100 杯子 300 毛巾");
        g().gDxSetup = DxSetupRec{};
        g().gJifenOpen = false;
        e.About = QStringLiteral("张三");
        e.Tel = QStringLiteral("13800000000");
        e.jsNoName = QStringLiteral(" ");
    }
    // Must run before the editor is opened. The callers pass a jifen equal to the sum of the
    // signed points in proc.
    void pointsCard(const QString& proc, int32_t jifen, const QString& js = QString())
    {
        e.No = QStringLiteral("A001");
        e.NoType = QStringLiteral("积分卡");
        e.JifenProc = proc;
        e.Jifen = jifen;
        e.jsNo = js;
        if (!js.isEmpty())
            e.jsNoName = js + QStringLiteral("[李四]");
        e.JsCands = {QStringLiteral("B001[李四]")};
    }

    BirthEditRec e;
    FakeCardPort port;
};

// Four comma-separated fields make a row: stamp, amount, gift, signed points. The balance is 100 -
// 20 + 50 = 130.
const QString kThree = QStringLiteral("2024-05-01 10:00:00,1000,,+100,2024-05-01 11:00:00,,杯子,-20,"
                                      "2024-05-01 12:00:00,500,,+50");

TEST_F(CardEditorTest, AContactWithoutACardOnAMasterShowsTheCompactWindow)
{
    CardEditor ed(e, port);
    ed.open(true);
    const CardEditorView& v = ed.view();
    EXPECT_FALSE(v.full);
    EXPECT_TRUE(v.cmdOpenCard);
    EXPECT_FALSE(v.cmdOK || v.cmdAlterCard || v.cmdDelCard || v.cmdAddJf || v.cmdRemoveJf || v.cmdDelJf);
    // The marker is raised while the editor is open; a successful cmdOK() lowers it again.
    EXPECT_TRUE(g().gJifenOpen);
}

TEST_F(CardEditorTest, RuleReadFailureAndViewModeAllowNoChange)
{
    {
        CardEditor ed(e, port);
        // Passing false reports that the points rules could not be read. The message then depends
        // on whether the contact already has a card.
        ed.open(false);
        EXPECT_EQ(ed.view().status, QStringLiteral("积分规则读取失败,不能开卡!"));
        EXPECT_FALSE(ed.view().cmdOpenCard);
    }
    pointsCard(kThree, 130);
    {
        CardEditor ed(e, port);
        ed.open(false);
        EXPECT_EQ(ed.view().status, QStringLiteral("积分规则读取失败,不能增加/减少积分!"));
        EXPECT_FALSE(ed.view().cmdOK || ed.view().cmdAddJf || ed.view().cmdDelCard);
    }
    // View mode wins even though the rules are readable this time. Closing asks nothing and clears
    // the flag in the record.
    e.JfViewOnly = true;
    CardEditor ed(e, port);
    ed.open(true);
    EXPECT_EQ(ed.view().caption, QStringLiteral("积分/金额查看"));
    EXPECT_FALSE(ed.view().cmdOK || ed.view().cmdAddJf || ed.view().cmdRemoveJf || ed.view().cmdDelJf);
    EXPECT_TRUE(ed.cmdNo());
    EXPECT_TRUE(port.asked.isEmpty());
    EXPECT_FALSE(e.JfViewOnly);
}

TEST_F(CardEditorTest, OpeningACardWithoutNumberIsRefusedOnOkAndCancelAsksNothing)
{
    CardEditor ed(e, port);
    ed.open(true);
    ed.cmdOpenCard();
    EXPECT_EQ(ed.view().noType, QStringLiteral("积分卡"));
    EXPECT_TRUE(ed.view().full && ed.view().cmdOK && ed.view().cmdAddJf && ed.view().typeEnabled);
    // A refused OK leaves the editor open, so cancelling is still possible. Merely starting a new
    // card does not count as a change worth a question.
    EXPECT_FALSE(ed.cmdOK());
    EXPECT_EQ(ed.view().status, QStringLiteral("卡号不能为空!"));
    EXPECT_TRUE(ed.cmdNo());
    EXPECT_TRUE(port.asked.isEmpty());
    EXPECT_FALSE(e.JfChanged);
}

TEST_F(CardEditorTest, NumbersInUseAreRefusedWithTheirMessages)
{
    // The same answer of 1 gives a different message for a new card than for a changed number; 0
    // must not be mistaken for a free number.
    struct Case {
        bool hadCard;
        int have;
        QString status;
    } cases[] = {
        {false, 1, QStringLiteral("卡号已经使用中，不能作为新卡！")},
        {true, 1, QStringLiteral("卡号已经使用中，不能使用此卡号！")},
        {true, 0, QStringLiteral("判断卡号时,共享冲突或网络故障数据库访问失败！")},
    };
    for (const Case& c : cases) {
        // Works on a copy so that the card given to one case does not carry over into the next.
        BirthEditRec r = e;
        if (c.hadCard) {
            r.No = QStringLiteral("A001");
            r.NoType = QStringLiteral("积分卡");
        }
        port.noHave = c.have;
        CardEditor ed(r, port);
        ed.open(true);
        if (c.hadCard)
            ed.cmdAlterCard();
        else
            ed.cmdOpenCard();
        // Blanks and tabs are removed inside the number as well as around it, and the lookup sees
        // the cleaned B002.
        ed.setNoText(QStringLiteral(" B 0\t02 "));
        EXPECT_FALSE(ed.cmdOK());
        EXPECT_EQ(ed.view().status, c.status);
        EXPECT_EQ(port.probed.last(), QStringLiteral("B002"));
    }
}

TEST_F(CardEditorTest, KeepingTheOldNumberNeedsNoProbe)
{
    pointsCard(kThree, 130);
    CardEditor ed(e, port);
    ed.open(true);
    ed.cmdAlterCard();
    // The number stays A001 after cmdAlterCard(), so this purchase is the change that sets
    // JfChanged.
    port.dialog = confirm(3, QStringLiteral("30"));
    ed.cmdAddJf();
    EXPECT_TRUE(ed.cmdOK());
    EXPECT_TRUE(port.probed.isEmpty());
    EXPECT_TRUE(e.JfChanged);
}

TEST_F(CardEditorTest, DeleteRowRulesFollowTheBalanceAndTheNextRow)
{
    pointsCard(kThree, 130);
    CardEditor ed(e, port);
    ed.open(true);
    // 130 - 100 would still leave 30, yet the row is locked because a deduction follows it
    // directly.
    ed.selectLine(0);
    EXPECT_FALSE(ed.view().cmdDelJf);  // the second line is a deduction
    ed.selectLine(1);
    EXPECT_TRUE(ed.view().cmdDelJf);
    // Removing the -20 row gives its points back: 130 + 20 = 150.
    ed.cmdDelJf();
    EXPECT_EQ(ed.view().balance, 150);
    EXPECT_EQ(port.asked.last(), QStringLiteral("积分记录删除|您确认暂时删除此积分记录吗？"));
    // The +50 row has moved up to index 1 and has no successor, so it may go too: 150 - 50 = 100.
    ed.selectLine(1);
    ed.cmdDelJf();
    EXPECT_EQ(ed.view().balance, 100);

    BirthEditRec r = e;
    r.JifenProc = QStringLiteral("2024-05-01 10:00:00,1000,,+100,2024-05-01 11:00:00,,杯子,-80");
    r.Jifen = 20;
    CardEditor ed2(r, port);
    ed2.open(true);
    ed2.selectLine(0);
    EXPECT_FALSE(ed2.view().cmdDelJf);
    // The command checks the rule itself and does not rely on the disabled button: without the
    // +100 row the balance would be -80.
    ed2.cmdDelJf();
    EXPECT_EQ(ed2.view().balance, 20);
}

TEST_F(CardEditorTest, DeletingTheOnlyLineLeavesNothingToReduce)
{
    pointsCard(QStringLiteral("2024-05-01 10:00:00,1000,,+100"), 100);
    CardEditor ed(e, port);
    ed.open(true);
    // The balance of 100 just reaches the cheapest gift; after the deletion it is 0 and the button
    // goes off.
    EXPECT_TRUE(ed.view().cmdRemoveJf);
    ed.selectLine(0);
    ed.cmdDelJf();
    EXPECT_EQ(ed.view().balance, 0);
    EXPECT_FALSE(ed.view().cmdRemoveJf);
    // With a pending change cancelling needs a yes; the no makes cmdNo() return false.
    port.yes = false;
    EXPECT_FALSE(ed.cmdNo());
    EXPECT_EQ(port.asked.last(), QStringLiteral("积分管理|您刚才对积分相关信息进行了修改，取消意味着放弃所有的操作和修改,您确认取消吗？"));
}

TEST_F(CardEditorTest, NewRowsAreStampedAndHandedBackWithTheCommissionBase)
{
    // 200 points of earlier rows, no introducer at opening: the base is every addition.
    pointsCard(QStringLiteral("2024-05-01 10:00:00,2000,,+200"), 200);
    CardEditor ed(e, port);
    ed.open(true);
    ed.chooseIntroducer(QStringLiteral("B001[李四]"));
    port.dialog = confirm(30, QStringLiteral("300"));
    ed.cmdAddJf();
    ASSERT_EQ(ed.view().lines.size(), 2);
    EXPECT_EQ(ed.view().lines[1].stamp, QStringLiteral("2024-05-03  9:05:03"));
    EXPECT_EQ(ed.view().balance, 230);
    EXPECT_TRUE(ed.cmdOK());
    // The introducer was chosen in this session, so the earlier 200 count together with the new
    // 30.
    EXPECT_EQ(e.TcBase, 230);
    EXPECT_EQ(e.jsNo, QStringLiteral("B001"));
    EXPECT_EQ(e.Jifen, 230);
    // AddRows holds just the row made in this session, while JifenProc holds the complete history.
    EXPECT_EQ(e.AddRows, QStringList{QStringLiteral("2024-05-03  9:05:03,300,,+30")});
    EXPECT_TRUE(e.SubRows.isEmpty());
    EXPECT_EQ(e.JifenProc, QStringLiteral("2024-05-01 10:00:00,2000,,+200,2024-05-03  9:05:03,300,,+30"));

    // The same with the introducer set at opening: only the new addition.
    BirthEditRec r;
    // Starts from a new record because e now carries the saved introducer and history. The
    // 30-point callback is still set on the port.
    r.Tel = e.Tel;
    r.No = QStringLiteral("A001");
    r.NoType = QStringLiteral("积分卡");
    r.JifenProc = QStringLiteral("2024-05-01 10:00:00,2000,,+200");
    r.Jifen = 200;
    r.jsNo = QStringLiteral("B001");
    r.jsNoName = QStringLiteral("B001[李四]");
    CardEditor ed2(r, port);
    ed2.open(true);
    ed2.cmdAddJf();
    EXPECT_TRUE(ed2.cmdOK());
    EXPECT_EQ(r.TcBase, 30);
}

TEST_F(CardEditorTest, GiftsAndStoredValueMakeTheirRows)
{
    // The last row has the very second of the fake clock, so the new row is stamped one second
    // later, 9:05:04.
    pointsCard(QStringLiteral("2024-05-03 09:05:03,5000,,+500"), 500);
    CardEditor ed(e, port);
    ed.open(true);
    port.dialog = confirm(300, QStringLiteral("毛巾"));
    ed.cmdRemoveJf();
    EXPECT_EQ(port.shown.last(), QStringLiteral("frmRemoveJf"));
    ASSERT_EQ(ed.view().lines.size(), 2);
    EXPECT_EQ(ed.view().lines[1], (JfRow{QStringLiteral("2024-05-03  9:05:04"), QString(), QStringLiteral("毛巾"),
                                         QStringLiteral("-300")}));
    EXPECT_EQ(ed.view().balance, 200);
    EXPECT_TRUE(ed.cmdOK());
    EXPECT_EQ(e.SubRows.size(), 1);

    BirthEditRec r;
    CardEditor sv(r, port);
    sv.open(true);
    sv.cmdOpenCard();
    sv.chooseType(QStringLiteral("储值卡"));
    EXPECT_FALSE(sv.view().introVisible);
    // Both stored-value commands share one dialog, and gJfTopUp tells it the direction. The
    // callbacks return 500 and then 200, leaving 300.
    port.dialog = [](ContactState& c) {
        EXPECT_TRUE(c.gJfTopUp);
        c.gJfDlgOK = true;
        c.gJfAmount = 500;
    };
    sv.cmdAddJf();
    port.dialog = [](ContactState& c) {
        EXPECT_FALSE(c.gJfTopUp);
        EXPECT_EQ(c.gJfAmount, 500);
        c.gJfDlgOK = true;
        c.gJfAmount = 200;
    };
    sv.cmdRemoveJf();
    EXPECT_EQ(sv.view().balance, 300);
    // Stored-value rows reuse the points layout: a top-up is marked in the amount field and a
    // reduction in the gift field.
    EXPECT_EQ(sv.view().lines[0].amount, QStringLiteral("充值"));
    EXPECT_EQ(sv.view().lines[1].gift, QStringLiteral("减值"));
    sv.setNoText(QStringLiteral("S1"));
    EXPECT_TRUE(sv.cmdOK());
    EXPECT_EQ(r.NoType, QStringLiteral("储值卡"));
    // A stored-value card earns no commission base and keeps no introducer.
    EXPECT_EQ(r.TcBase, 0);
    EXPECT_TRUE(r.jsNo.isEmpty());
}

TEST_F(CardEditorTest, ReduceRefusalsOfAPointsCard)
{
    pointsCard(QStringLiteral("2024-05-01 10:00:00,500,,+50"), 50);
    CardEditor ed(e, port);
    ed.open(true);
    EXPECT_FALSE(ed.view().cmdRemoveJf);
    // Called despite the disabled button, the command still refuses with a reason: 50 points are
    // below the cheapest gift at 100.
    ed.cmdRemoveJf();
    EXPECT_EQ(ed.view().status, QStringLiteral("当前积分没有合适的礼物可兑换!"));
    // Clearing the list after open() changes the message, so the command looks at the current
    // gifts each time.
    cs().gJfLw.clear();
    ed.cmdRemoveJf();
    EXPECT_EQ(ed.view().status, QStringLiteral("系统设置里没有设置好积分兑换礼物的规则，暂时不能兑换!"));
    EXPECT_TRUE(port.shown.isEmpty());
}

TEST_F(CardEditorTest, AnUnchangedCardClosesWithoutChange)
{
    pointsCard(kThree, 130, QStringLiteral("B001"));
    CardEditor ed(e, port);
    ed.open(true);
    // OK without a change still closes the editor, but JfChanged stays false.
    EXPECT_TRUE(ed.cmdOK());
    EXPECT_FALSE(e.JfChanged);
    EXPECT_FALSE(g().gJifenOpen);
}

TEST_F(CardEditorTest, TheSmsBoxesFollowTheSlotsOfTheType)
{
    // Just two slots are on, so one box lights up for each card type and the other stays off.
    g().gDxSetup.DxUserFlag = "1";
    g().gDxSetup.DxTxFlags[22] = "1";
    g().gDxSetup.DxTxFlags[25] = "1";
    CardEditor ed(e, port);
    ed.open(true);
    ed.cmdOpenCard();
    EXPECT_TRUE(ed.view().chkXfEnabled && ed.view().chkXf);
    EXPECT_FALSE(ed.view().chkDhEnabled);
    ed.chooseType(QStringLiteral("储值卡"));
    EXPECT_FALSE(ed.view().chkXfEnabled);
    EXPECT_TRUE(ed.view().chkDhEnabled && ed.view().chkDh);
    // Without a telephone number the box stays off although its slot is on.
    e.Tel.clear();
    CardEditor noTel(e, port);
    noTel.open(true);
    noTel.cmdOpenCard();
    EXPECT_FALSE(noTel.view().chkXfEnabled);
}

TEST_F(CardEditorTest, DeletingTheCardSavesAContactWithoutCard)
{
    pointsCard(kThree, 130);
    CardEditor ed(e, port);
    ed.open(true);
    ed.cmdDelCard();
    EXPECT_FALSE(ed.view().full);
    // OK is available in the compact window here, unlike for a contact that never had a card,
    // because the deletion still has to be saved.
    EXPECT_TRUE(ed.view().cmdOK);
    EXPECT_TRUE(ed.cmdOK());
    EXPECT_TRUE(e.JfChanged);
    EXPECT_TRUE(e.No.isEmpty() && e.NoType.isEmpty() && e.JifenProc.isEmpty());
    EXPECT_EQ(e.Jifen, 0);
}

}  // namespace
