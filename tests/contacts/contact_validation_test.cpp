/*
 * Checks the rules behind OK and Cancel in the contact editor, with fake probes answering the
 * lookups instead of a database. A test builds an edit record, turns it into a form with formOf,
 * changes the form, and passes both to AcceptSingle or CancelAsks; batch edits go through
 * AcceptBatch with a form of their own. OK cleans and checks the form, looks for duplicates, may
 * ask for confirmation, and writes the record only when accepted. Contacts to be confirmed are
 * left in the shared state of cs(), which is why the fixture resets it before each test. The last
 * tests cover plain helpers for salutation, birth date and photo size.
 */
#include "contacts/contact_validation.h"
#include "fake_probes.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// The same day in both calendars; the two texts have to stay a matching pair.
const QString kSr = QStringLiteral("公历1980年 05月03日");
const QString kSrNl = QStringLiteral("农历1980年 03月19日");

// An existing contact as the edit command hands it over, and the form that
// shows it unchanged.
BirthEditRec existingContact()
{
    // These values pass every check as they stand, so a test that changes one field sees the
    // effect of that field alone. Type equals OldType, so the untouched record also counts as
    // unchanged.
    BirthEditRec e;
    e.About = QStringLiteral("张三");
    e.Nichen = QStringLiteral("小张");
    e.Type = QStringLiteral("客户");
    e.OldType = QStringLiteral("客户");
    e.Sex = QStringLiteral("男");
    e.Chenhu = QStringLiteral("先生");
    e.Tel = QStringLiteral("13912345678");
    e.SrGl = kSr;
    e.SrNl = kSrNl;
    e.intNums = 7;
    // With greetings on, a valid mobile number and a date become required; the cases that clear
    // them rely on this.
    e.Duanxin = QStringLiteral("是");
    e.Class = QStringLiteral("销售部");
    // ">>" is how a line break in the remark is stored.
    e.Beizhu = QStringLiteral("第一行>>第二行");
    // Index 2 appears as number 3 in the messages.
    e.AboutFj[2] = QStringLiteral("纪念日");
    e.SrFjGl[2] = kSr;
    e.SrFjNl[2] = kSrNl;
    return e;
}

// Fills the form as if the editor had just opened. Each field has to be carried over, because one
// left out would look like a change by the user and spoil the tests for unchanged contacts.
AddEditForm formOf(const BirthEditRec& e)
{
    AddEditForm f;
    f.About = e.About;
    f.Nichen = e.Nichen;
    f.Type = e.Type;
    f.Sex = e.Sex;
    f.Chenhu = e.Chenhu;
    f.Tel = e.Tel;
    f.gdTel = e.gdTel;
    f.SrGl = e.SrGl;
    f.SrNl = e.SrNl;
    f.SrIsGl = e.SrIsGl;
    f.HrGl = e.HrGl;
    f.HrNl = e.HrNl;
    f.HrIsGl = e.HrIsGl;
    f.Hfr = e.strHfr;
    f.Nums = QString::number(e.intNums);
    f.Duanxin = e.Duanxin;
    f.Class = e.Class;
    // The stored ">>" becomes a line break in the box, so this is the one text that differs
    // between record and form.
    f.Beizhu = RemarkToBox(e.Beizhu);
    f.QQ_MSN = e.QQ_MSN;
    f.Company = e.Company;
    f.Address = e.Address;
    f.SfzNo = e.SfzNo;
    f.Pic = e.strPic;
    for (int i = 0; i < 8; ++i) {
        f.FjAbout[i] = e.AboutFj[i];
        f.FjGl[i] = e.SrFjGl[i];
        f.FjNl[i] = e.SrFjNl[i];
        f.FjIsGl[i] = e.SrFjIsGl[i];
    }
    return f;
}

class ValidationTest : public testing::Test {
protected:
    void SetUp() override { ResetContactState(); }
    OkResult ok(AddEditForm& f, BirthEditRec& e)
    {
        // Both f and e may be changed: the cleaned texts stay in f, and e receives the values on
        // success. The callback counts the confirmations and gives the answer the test has set.
        return AcceptSingle(f, e, probes, [this] {
            ++confirms;
            return confirmAnswer;
        });
    }
    FakeProbes probes;
    int confirms = 0;
    bool confirmAnswer = true;
};

TEST_F(ValidationTest, CleaningRemovesEachBoxsCharacters)
{
    AddEditForm f;
    // The boxes differ in what they drop. The name loses blanks, commas, bars, tabs and line
    // breaks, while the nickname keeps its bar.
    f.About = QStringLiteral(" 张,三|\t\r\n ");
    f.Nichen = QStringLiteral("小 张,|");
    // The remark loses only the tab: inner blanks and line breaks are part of its text, and its
    // trailing break is still there after cleaning.
    f.Beizhu = QStringLiteral("a\tb c\n");
    // The department keeps its comma but loses blanks and tabs, the reverse of the address below,
    // which keeps its inner blank.
    f.Class = QStringLiteral("销 售,部\t");
    f.Chenhu = QStringLiteral("先 生,");
    f.Address = QStringLiteral("某 地,\t\r\n");
    f.gdTel = QStringLiteral("0571\t8888");
    f.FjAbout[5] = QStringLiteral("生 日\t");
    CleanForm(f);
    EXPECT_EQ(f.About, QStringLiteral("张三"));
    EXPECT_EQ(f.Nichen, QStringLiteral("小张|"));
    EXPECT_EQ(f.Beizhu, QStringLiteral("ab c\n"));
    EXPECT_EQ(f.Class, QStringLiteral("销售,部"));
    EXPECT_EQ(f.Chenhu, QStringLiteral("先生"));
    EXPECT_EQ(f.Address, QStringLiteral("某 地,"));
    EXPECT_EQ(f.gdTel, QStringLiteral("05718888"));
    EXPECT_EQ(f.FjAbout[5], QStringLiteral("生日"));
}

TEST_F(ValidationTest, ChecksInOrderWithTheirMessagesAndSelections)
{
    const QString badTel = QStringLiteral("移动电话不合适！");
    const QString badGd = QStringLiteral("其他电话必须是数字,不能超过20个字符,也不要出现'-'符号！");
    const QString badRemark = QStringLiteral("生日备注不能出现'>>'或'>>>'这类组合字符！");
    const QString noSmsTel = QStringLiteral("要进行短信祝福,必须输入正确的移动电话！");
    const QString noSmsDate = QStringLiteral("要进行短信祝福,出生日期或者结婚日期必须输入或者有附加提醒名称/日期！");
    struct Case {
        const char* what;
        std::function<void(AddEditForm&)> change;
        QString message;
        EditBox box;
        // For a remark these mark the offending characters. In "a>>b>>>c" the longer ">>>" at
        // index 4 is selected, not the ">>" at index 1.
        int selStart, selLength;
    };
    // A single ">" is refused only next to a line break: the break is stored as ">>", so "ab>\ncd"
    // would become "ab>>>cd" and could not be split again. The name " ,| " counts as missing
    // because cleaning leaves nothing of it.
    const Case cases[] = {
        {"10 digits", [](AddEditForm& f) { f.Tel = QStringLiteral("1391234567"); }, badTel, EditBox::Tel, 0, -1},
        {"12 digits", [](AddEditForm& f) { f.Tel = QStringLiteral("139123456789"); }, badTel, EditBox::Tel, 0, -1},
        {"not 1", [](AddEditForm& f) { f.Tel = QStringLiteral("23912345678"); }, badTel, EditBox::Tel, 0, -1},
        {"letters", [](AddEditForm& f) { f.gdTel = QStringLiteral("abc"); }, badGd, EditBox::gdTel, 0, -1},
        {"dash", [](AddEditForm& f) { f.gdTel = QStringLiteral("0571-8888"); }, badGd, EditBox::gdTel, 0, -1},
        {"21 digits", [](AddEditForm& f) { f.gdTel = QString(21, QLatin1Char('1')); }, badGd, EditBox::gdTel, 0, -1},
        {"11 Chinese", [](AddEditForm& f) { f.gdTel = QString(11, QChar(u'一')); }, badGd, EditBox::gdTel, 0, -1},
        {">>", [](AddEditForm& f) { f.Beizhu = QStringLiteral("ab>>cd"); }, badRemark, EditBox::Beizhu, 2, 2},
        {">>>", [](AddEditForm& f) { f.Beizhu = QStringLiteral("a>>b>>>c"); }, badRemark, EditBox::Beizhu, 4, 3},
        {"> before break", [](AddEditForm& f) { f.Beizhu = QStringLiteral("ab>\ncd"); }, badRemark, EditBox::Beizhu, 2, 1},
        {"> after break", [](AddEditForm& f) { f.Beizhu = QStringLiteral("ab\n>cd"); }, badRemark, EditBox::Beizhu, 3, 1},
        {"class 21", [](AddEditForm& f) { f.Class = QString(21, QChar(u'部')); }, QStringLiteral("部门/类别不能超过20个字符！"), EditBox::Class, 0, -1},
        {"no name", [](AddEditForm& f) { f.About = QStringLiteral(" ,| "); }, QStringLiteral("姓名必须输入！"), EditBox::About, 0, 0},
        {"date without name", [](AddEditForm& f) { f.FjAbout[2].clear(); }, QStringLiteral("附加提醒3的提醒名称和提醒日期必须同时输入!"), EditBox::FjAbout, 0, -1},
        {"name without date", [](AddEditForm& f) { f.FjAbout[7] = QStringLiteral("x"); }, QStringLiteral("附加提醒8的提醒名称和提醒日期必须同时输入!"), EditBox::FjAbout, 0, -1},
        {"sms without mobile", [](AddEditForm& f) { f.Tel.clear(); }, noSmsTel, EditBox::Tel, 0, -1},
        {"sms without date", [](AddEditForm& f) { f.SrGl.clear(); f.FjGl[2].clear(); f.FjAbout[2].clear(); }, noSmsDate, EditBox::None, 0, -1},
        // The first failing check wins.
        {"mobile before remark", [](AddEditForm& f) { f.Tel = QStringLiteral("1"); f.Beizhu = QStringLiteral(">>"); }, badTel, EditBox::Tel, 0, -1},
    };
    for (const Case& c : cases) {
        // Record and form are built anew for each case, so no change carries over into the next
        // one.
        BirthEditRec e = existingContact();
        AddEditForm f = formOf(e);
        c.change(f);
        const OkResult r = ok(f, e);
        EXPECT_EQ(r.outcome, OkOutcome::Refused) << c.what;
        EXPECT_EQ(r.check.message, c.message) << c.what;
        EXPECT_EQ(r.check.box, c.box) << c.what;
        EXPECT_EQ(r.check.selStart, c.selStart) << c.what;
        EXPECT_EQ(r.check.selLength, c.selLength) << c.what;
        // A refusal must leave the record as it was, because the command writes whatever comes
        // back with OK set.
        EXPECT_FALSE(e.OK) << c.what;
        EXPECT_EQ(e.About, QStringLiteral("张三")) << c.what;  // nothing handed back
    }
}

TEST_F(ValidationTest, PassingValuesAtTheirLimits)
{
    // The check accepts a number and not just digits: a sign, a decimal point, blanks around it
    // and an empty box all pass. The long entry has exactly 20 digits, and 21 are refused above.
    const char* const phones[] = {"", "0571", "+12", "-1.5", "12345678901234567890", " 123 ", "1.", ".5"};
    for (const char* p : phones)
        EXPECT_TRUE(OtherPhoneOk(QLatin1String(p))) << p;
    BirthEditRec e = existingContact();
    AddEditForm f = formOf(e);
    // Exactly 20 characters, the longest department allowed.
    f.Class = QString(20, QChar(u'部'));
    // Each ">" stands alone and none touches the line break, so storing the text cannot produce
    // ">>>".
    f.Beizhu = QStringLiteral("a > b\n<c>");
    EXPECT_EQ(ok(f, e).outcome, OkOutcome::Accepted);
}

TEST_F(ValidationTest, AStoredRemarkTheUserDidNotTouchSavesUnchanged)
{
    // An import or an older file stored ">>>" and a remark ending in a blank:
    // left alone in the box they pass and are handed back as stored.
    for (const char* stored : {"老客户>>>喜欢喝茶", ">>>", "备注 ", "a>>>>b>>"}) {
        // These remarks would not survive a trip through the box: ">>>" breaks the remark's rules
        // and a trailing blank is trimmed. They can only be kept by noticing that the box still
        // shows what was loaded.
        BirthEditRec e = existingContact();
        e.Beizhu = QString::fromUtf8(stored);
        AddEditForm f = formOf(e);
        EXPECT_FALSE(CancelAsks(f, e)) << stored;
        EXPECT_EQ(ok(f, e).outcome, OkOutcome::Unchanged) << stored;
        // Starts over with a new record and changes the nickname, so that OK really saves and the
        // stored remark has to pass through it.
        e = existingContact();
        e.Beizhu = QString::fromUtf8(stored);
        f = formOf(e);
        f.Nichen = QStringLiteral("阿张");
        EXPECT_EQ(ok(f, e).outcome, OkOutcome::Accepted) << stored;
        EXPECT_EQ(e.Beizhu, QString::fromUtf8(stored));
    }
    // Once the user types in it, the remark's rules apply.
    BirthEditRec e = existingContact();
    e.Beizhu = QStringLiteral("老客户>>>喜欢喝茶");
    AddEditForm f = formOf(e);
    // Adding to the end is enough to bring back the check for the ">>>" that was there before.
    f.Beizhu += QStringLiteral("和咖啡");
    const OkResult r = ok(f, e);
    EXPECT_EQ(r.outcome, OkOutcome::Refused);
    EXPECT_EQ(r.check.box, EditBox::Beizhu);
}

TEST_F(ValidationTest, MobileInUseIsAskedOnlyForANewNumber)
{
    BirthEditRec e = existingContact();
    AddEditForm f = formOf(e);
    // The answers as the messages below show them: 1 means the number is in use, 0 that the lookup
    // failed, and -1 that the number is free.
    probes.telAnswer = 1;
    f.Nichen = QStringLiteral("阿张");
    EXPECT_EQ(ok(f, e).outcome, OkOutcome::Accepted);  // own number: not asked
    EXPECT_TRUE(probes.telAsked.isEmpty());

    e = existingContact();
    f = formOf(e);
    f.Tel = QStringLiteral("13800000000");
    OkResult r = ok(f, e);
    EXPECT_EQ(r.check.message, QStringLiteral("移动电话已经被其他记录使用！"));
    EXPECT_EQ(r.check.box, EditBox::Tel);
    probes.telAnswer = 0;
    r = ok(f, e);
    // A failed lookup refuses the form just as a duplicate does, so a number that could not be
    // checked is not saved.
    EXPECT_EQ(r.check.message, QStringLiteral("判断移动电话是否重复时,共享冲突或网络故障数据库访问失败！"));
    probes.telAnswer = -1;
    EXPECT_EQ(ok(f, e).outcome, OkOutcome::Accepted);
    // Three OKs with the new number gave three lookups. The answer is not remembered, and the
    // contact's own number added none.
    EXPECT_EQ(probes.telAsked, QStringList(3, QStringLiteral("13800000000")));
}

TEST_F(ValidationTest, UnchangedContactGivesNoOkAndNoQuestion)
{
    BirthEditRec e = existingContact();
    e.ViewOnly = true;
    AddEditForm f = formOf(e);
    EXPECT_FALSE(CancelAsks(f, e));
    e.ViewOnly = false;
    EXPECT_FALSE(CancelAsks(f, e));
    EXPECT_EQ(ok(f, e).outcome, OkOutcome::Unchanged);
    EXPECT_FALSE(e.OK);
    EXPECT_FALSE(e.ViewOnly);
    // The duplicate lookup is skipped when there is nothing to save.
    EXPECT_TRUE(probes.aboutAsked.isEmpty());
}

TEST_F(ValidationTest, NicknameChangeRunsNoDuplicateCheck)
{
    BirthEditRec e = existingContact();
    AddEditForm f = formOf(e);
    // The blanks are cleaned away, but the name inside them is new, so Cancel asks and OK accepts.
    f.Nichen = QStringLiteral(" 阿张 ");
    EXPECT_TRUE(CancelAsks(f, e));
    EXPECT_EQ(ok(f, e).outcome, OkOutcome::Accepted);
    // Only name, category and department decide about namesakes, so a change of nickname needs no
    // lookup.
    EXPECT_TRUE(probes.aboutAsked.isEmpty());
    EXPECT_TRUE(e.OK);
    EXPECT_EQ(e.Nichen, QStringLiteral("阿张"));
    EXPECT_EQ(e.Beizhu, QStringLiteral("第一行>>第二行"));
    // An accepted form passes its category with department, and its salutation, on to the probes,
    // even though neither was changed.
    EXPECT_EQ(probes.classes, QStringList{QStringLiteral("客户|销售部")});
    EXPECT_EQ(probes.chenhus, QStringList{QStringLiteral("先生")});
}

TEST_F(ValidationTest, DepartmentOfANamesakeAsksForConfirmation)
{
    // An entry reads category|name|department.
    probes.existing << QStringLiteral("客户|张三|市场部");
    BirthEditRec e = existingContact();
    AddEditForm f = formOf(e);
    // The blank has to be removed before the lookup, or "市场 部" would not match the existing "市场部".
    f.Class = QStringLiteral("市场 部");
    confirmAnswer = false;
    OkResult r = ok(f, e);
    EXPECT_EQ(r.outcome, OkOutcome::Refused);
    EXPECT_EQ(r.check.box, EditBox::About);
    // No message comes with this refusal, since the user has just answered the confirmation; only
    // the box to return to is given.
    EXPECT_TRUE(r.check.message.isEmpty());
    EXPECT_EQ(f.Class, QStringLiteral("市场部"));  // the cleaning stays in the box
    EXPECT_EQ(cs().gConfirmType, QStringLiteral("客户"));
    // The rows for the confirmation list the name first, then category and department, unlike the
    // order in the probe entries.
    EXPECT_EQ(cs().gConfirmExist, (QList<QStringList>{{QStringLiteral("张三"), QStringLiteral("客户"), QStringLiteral("市场部")}}));
    EXPECT_FALSE(e.OK);
    EXPECT_EQ(e.Class, QStringLiteral("销售部"));

    confirmAnswer = true;
    EXPECT_EQ(ok(f, e).outcome, OkOutcome::Accepted);
    // Confirmed once for each OK: an earlier answer does not count for the next attempt.
    EXPECT_EQ(confirms, 2);
    EXPECT_EQ(e.Class, QStringLiteral("市场部"));
}

TEST_F(ValidationTest, ContactOfAnUnknownCategoryMovesToTheLastTab)
{
    BirthEditRec e = existingContact();
    e.Type = QStringLiteral("其他");
    e.OldType = QStringLiteral("旧类别");
    AddEditForm f = formOf(e);
    // Cancel compares the form with Type, which already holds the new tab, so it sees no change.
    // OK also compares with OldType and saves the move, although the user typed nothing.
    EXPECT_FALSE(CancelAsks(f, e));
    EXPECT_EQ(ok(f, e).outcome, OkOutcome::Accepted);
    EXPECT_EQ(probes.aboutAsked, QStringList{QStringLiteral("其他|张三|销售部")});
    EXPECT_EQ(e.Type, QStringLiteral("其他"));
}

TEST_F(ValidationTest, NewContactIsAlwaysChangedAndComparedWithItsTab)
{
    BirthEditRec e;
    FillForAdd(e, QStringLiteral("同事"));
    AddEditForm f = formOf(e);
    // An untouched form for a new contact can be closed without a question, though OK would treat
    // the same form as changed.
    EXPECT_FALSE(CancelAsks(f, e));
    f.About = QStringLiteral("李 四");
    // The trailing blanks are dropped and the break becomes ">>" in the record; RemarkToBox turns
    // it back into a break.
    f.Beizhu = QStringLiteral("第一行\n第二行  ");
    f.Sex = QStringLiteral(" ");
    EXPECT_EQ(ok(f, e).outcome, OkOutcome::Accepted);
    // The department is empty, so nothing follows the last bar.
    EXPECT_EQ(probes.aboutAsked, QStringList{QStringLiteral("同事|李四|")});
    EXPECT_EQ(e.About, QStringLiteral("李四"));
    EXPECT_EQ(e.Beizhu, QStringLiteral("第一行>>第二行"));
    EXPECT_EQ(RemarkToBox(e.Beizhu), QStringLiteral("第一行\n第二行"));
    // The blank chosen in the form becomes an empty text only when the values to be stored are
    // built.
    EXPECT_EQ(ValuesFromEdit(e).Sex, QString());
    EXPECT_EQ(ValuesFromEdit(e).intNums, 7);
}

TEST_F(ValidationTest, CancelComparesTheTypedValues)
{
    // One record serves all the cases, because only the form is changed; each case gets a form of
    // its own.
    BirthEditRec e = existingContact();
    // Blanks are judged box by box: one added to the department makes Cancel ask, although
    // cleaning would remove it, while blanks before the nickname or after the remark do not.
    const struct {
        const char* what;
        std::function<void(AddEditForm&)> change;
        bool asks;
    } cases[] = {
        {"class with a blank", [](AddEditForm& f) { f.Class += QLatin1Char(' '); }, true},
        {"nickname blanks", [](AddEditForm& f) { f.Nichen = QLatin1Char(' ') + f.Nichen; }, false},
        {"lunar option", [](AddEditForm& f) { f.SrIsGl = false; }, true},
        {"extra date option", [](AddEditForm& f) { f.FjIsGl[2] = false; }, true},
        {"days", [](AddEditForm& f) { f.Nums = QStringLiteral("3"); }, true},
        {"remark line", [](AddEditForm& f) { f.Beizhu += QStringLiteral("\n第三行"); }, true},
        {"remark trailing blanks", [](AddEditForm& f) { f.Beizhu += QStringLiteral("  "); }, false},
        {"photo", [](AddEditForm& f) { f.Pic = QStringLiteral("/a.png"); }, true},
    };
    for (const auto& c : cases) {
        AddEditForm f = formOf(e);
        c.change(f);
        EXPECT_EQ(CancelAsks(f, e), c.asks) << c.what;
    }
}

TEST_F(ValidationTest, BatchCandidatesAndConfirmation)
{
    // Two namesakes in departments A and B, set to A: only the second is a
    // candidate, and it meets the first.
    probes.existing << QStringLiteral("客户|王五|A");
    const QList<BatchRowTexts> rows{{0, QStringLiteral("王五"), QStringLiteral("客户"), QStringLiteral("A")},
                                    {3, QStringLiteral("王五"), QStringLiteral("客户"), QStringLiteral("B")}};
    BatchForm f;
    f.classOn = true;
    f.type = QStringLiteral("客户");
    // The blanks are cleaned off before rows are compared, so the first contact already has
    // department "A" and is no candidate.
    f.cls = QStringLiteral(" A ");
    BirthEditRec e;
    e.Batch = true;
    QString status;
    confirmAnswer = false;
    OkResult r = AcceptBatch(f, rows, e, probes, [this] { ++confirms; return confirmAnswer; }, status);
    EXPECT_EQ(r.outcome, OkOutcome::Refused);
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(status, QStringLiteral("生日类别'客户'的姓名'王五'已经存在，请重新选择生日类别！"));
    // Just one lookup was made, for the second contact with the department it would get.
    EXPECT_EQ(probes.aboutAsked, QStringList{QStringLiteral("客户|王五|A")});
    EXPECT_EQ(cs().gConfirmExist.size(), 1);
    EXPECT_TRUE(cs().gConfirmBatch.isEmpty());
    EXPECT_FALSE(e.OK);

    // Two candidates that would become equal to each other.
    probes.existing.clear();
    // Neither meets a stored contact, but both would end up as 赵六 in department C, so the clash
    // lies within the batch itself.
    const QList<BatchRowTexts> pair{{1, QStringLiteral("赵六"), QStringLiteral("客户"), QStringLiteral("A")},
                                    {2, QStringLiteral("赵六"), QStringLiteral("客户"), QStringLiteral("B")}};
    f.cls = QStringLiteral("C");
    confirmAnswer = true;
    r = AcceptBatch(f, pair, e, probes, [this] { ++confirms; return confirmAnswer; }, status);
    EXPECT_EQ(r.outcome, OkOutcome::Accepted);
    // Both go into the list for the batch, while the list of stored namesakes, filled by the run
    // before, has been emptied.
    EXPECT_EQ(cs().gConfirmBatch.size(), 2);
    EXPECT_TRUE(cs().gConfirmExist.isEmpty());
    EXPECT_TRUE(e.OK && e.BatchClass && !e.BatchType && !e.BatchNums && !e.BatchDuanxin);
    EXPECT_EQ(e.Class, QStringLiteral("C"));
    // The department of the refused run is missing here: it is passed on only after an acceptance.
    EXPECT_EQ(probes.classes, QStringList{QStringLiteral("客户|C")});
}

TEST_F(ValidationTest, BatchOfDaysAloneAndOfNothing)
{
    BatchForm f;
    f.numsOn = true;
    f.nums = QStringLiteral("3");
    // A category is filled in, but its box is not ticked, so BatchType has to stay false.
    f.type = QStringLiteral("客户");
    BirthEditRec e;
    e.Batch = true;
    QString status;
    EXPECT_EQ(AcceptBatch(f, {}, e, probes, [] { return true; }, status).outcome, OkOutcome::Accepted);
    EXPECT_TRUE(e.OK && e.BatchNums && !e.BatchType && !e.BatchClass && !e.BatchDuanxin);
    EXPECT_EQ(e.intNums, 3);
    // The number of days cannot create a namesake, so no lookup is made.
    EXPECT_TRUE(probes.aboutAsked.isEmpty());

    BirthEditRec none;
    none.Batch = true;
    // Set beforehand to show that OK with nothing ticked clears it, while leaving OK false.
    none.ViewOnly = true;
    EXPECT_EQ(AcceptBatch(BatchForm{}, {}, none, probes, [] { return true; }, status).outcome, OkOutcome::Unchanged);
    EXPECT_FALSE(none.OK || none.ViewOnly);

    // The form still has the days ticked from before; the overlong department alone is enough to
    // refuse it.
    f.classOn = true;
    f.cls = QString(21, QLatin1Char('x'));
    const OkResult r = AcceptBatch(f, {}, e, probes, [] { return true; }, status);
    EXPECT_EQ(r.check.message, QStringLiteral("部门/类别不能超过20个字符！"));
}

TEST(EditorRules, SalutationByAgeAndSex)
{
    // Fixed, so the expected salutations do not change with the calendar.
    const QDate today(2024, 5, 3);
    const struct {
        const char* sex;
        int bornYear;  // 0: no birth date
        const char* current;
        const char* expected;
    } cases[] = {
        {"女", 1999, "", "小姐"}, {"女", 1989, "", "女士"}, {"女", 1994, "", "女士"}, {"女", 1995, "", "小姐"},
        {"女", 2014, "", "小朋友"}, {"男", 2014, "", "小朋友"}, {" ", 2014, "阁下", "小朋友"},
        {"男", 0, "", "先生"}, {"女", 0, "", "女士"}, {" ", 0, "阁下", "阁下"}, {" ", 1980, "阁下", "阁下"},
    };
    // A child is 小朋友 whatever the sex, even over a salutation already entered. Otherwise an
    // unknown sex keeps the current text, as with 阁下 for 1980.
    for (const auto& c : cases) {
        const QString sr = c.bornYear ? QStringLiteral("公历%1年 12月31日").arg(c.bornYear) : QString();
        EXPECT_EQ(SalutationFor(QString::fromUtf8(c.sex), sr, today, QString::fromUtf8(c.current)),
                  QString::fromUtf8(c.expected))
            << c.sex << c.bornYear;
    }
}

TEST(EditorRules, BirthDatesAfterTodayAndPhotoFitting)
{
    const QDate today(2024, 5, 3);
    // Today itself is still allowed as a birth date, the next day is not, and an empty date is
    // never too late.
    EXPECT_FALSE(BirthDateAfter(QStringLiteral("公历2024年 05月03日"), today));
    EXPECT_TRUE(BirthDateAfter(QStringLiteral("公历2024年 05月04日"), today));
    EXPECT_FALSE(BirthDateAfter(QString(), today));

    bool fits = false;
    // A photo smaller than the 200 by 100 area keeps its size and is centred: (200 - 50) / 2 = 75
    // and (100 - 40) / 2 = 30.
    EXPECT_EQ(FitPhotoRect(200, 100, 50, 40, fits), QRectF(75, 30, 50, 40));
    EXPECT_TRUE(fits);
    // Scaled by the tighter side with its proportions kept: 100 / 400 = 0.25 gives 25 by 100, and
    // (200 - 25) / 2 = 87.5 centres it.
    EXPECT_EQ(FitPhotoRect(200, 100, 100, 400, fits), QRectF(87.5, 0, 25, 100));  // tall
    EXPECT_FALSE(fits);
    // Here the width is the limit: 200 / 800 = 0.25 gives 200 by 50, which leaves 25 above and
    // below.
    EXPECT_EQ(FitPhotoRect(200, 100, 800, 200, fits), QRectF(0, 25, 200, 50));    // wide
    EXPECT_EQ(PicPathTooLongText(), QStringLiteral("照片目录层次太深，照片路径字符串长度不得多于255字符!"));
}

}  // namespace
