/*
 * Holds the state and rules of the card editor apart from its window. open() must run first: it
 * fills the view v_ from the record e_, keeps the stored rows as texts in opening_ and decides
 * which buttons work. The commands then change the view, exchanging amounts with the modal dialogs
 * through cs(). The record is written when the editor closes: cmdOK compares it with the view,
 * works out the new rows and hands back the card, while cmdNo reports no change. gJifenOpen is set
 * by open() and cleared on either way out.
 */
#include "card_editor.h"

#include "contact_state.h"

#include "core/database.h"
#include "core/helpers.h"
#include "core/station.h"

namespace {

// One text serves both as the stored form of a row and as its identity when rows are compared. The
// fields are trimmed so that padding does not count as a change.
QString fieldsText(const JfRow& r)
{
    return r.stamp.trimmed() + QLatin1Char(',') + r.amount.trimmed() + QLatin1Char(',') + r.gift.trimmed() +
           QLatin1Char(',') + r.change.trimmed();
}

qint64 changeOf(const JfRow& r)
{
    qint64 v = 0;
    JfReadChange(r.change.trimmed(), v);
    return v;
}

QString noCrLfTabBlank(QString s)
{
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    s.remove(QLatin1Char('\t'));
    s.remove(QLatin1Char(' '));
    return s;
}

}  // namespace

// Just the stored-value type switches to the money wording; a card without a type yet gets the
// points wording.
bool CardEditorView::pointsWords() const { return noType != JfValueCardText(); }

QString CardAddCaption(bool points) { return points ? QStringLiteral("增加积分(&A)") : QStringLiteral("增加金额(&A)"); }
QString CardRemoveCaption(bool points)
{
    return points ? QStringLiteral("减少积分(&R)") : QStringLiteral("减少金额(&R)");
}
QString CardListCaption(bool points) { return points ? QStringLiteral("积分累计记录:") : QStringLiteral("充值减值记录:"); }
QString CardXfDxCaption(bool points)
{
    return points ? QStringLiteral("自动发送增加积分短信") : QStringLiteral("自动发送增加金额短信");
}
QString CardDhDxCaption(bool points)
{
    return points ? QStringLiteral("自动发送减少积分短信") : QStringLiteral("自动发送减少金额短信");
}
QStringList CardColumns(bool points)
{
    if (points)
        return {QStringLiteral("日期/时间"), QStringLiteral("消费金额"), QStringLiteral("兑换礼物"), QStringLiteral("积分")};
    return {QStringLiteral("日期/时间"), QStringLiteral("是否充值"), QStringLiteral("是否减值"), QStringLiteral("金额")};
}

void CardEditor::open(bool rulesRead)
{
    rulesRead_ = rulesRead;
    viewOnly_ = e_.JfViewOnly;
    v_ = CardEditorView{};
    v_.txtNo = e_.No;
    // The blank first item lets the user choose no introducer.
    v_.introItems = QStringList{QStringLiteral(" ")} + e_.JsCands;
    v_.introText = e_.jsNoName;
    if (!e_.NoType.isEmpty()) {
        v_.noType = e_.NoType;
        v_.introVisible = pointsCard();
    }
    v_.balance = e_.Jifen;
    if (viewOnly_) {
        v_.caption = QStringLiteral("积分/金额查看");
        v_.status = QStringLiteral("离线从站或联机从站只能查看积分/储值记录,不能开卡,换卡或删卡!");
    }
    if (!e_.No.isEmpty()) {
        JfSplitRows(e_.JifenProc, v_.lines);
        // These texts are the baseline by which changed() detects edits and cmdOK tells new rows
        // from old ones.
        for (const JfRow& r : v_.lines)
            opening_ << fieldsText(r);
        v_.xfjeVisible = pointsCard() || v_.noType.isEmpty();
        // An existing card can be edited when the rules were read and the editor is not view-only.
        // Otherwise its rows are still shown, but OK stays off.
        if (!viewOnly_ && rulesRead_) {
            v_.cmdDelCard = v_.cmdAlterCard = v_.cmdAddJf = true;
            v_.listEnabled = true;
            smsRule();
            stateRules();
        } else if (!viewOnly_) {
            v_.status = pointsCard() || v_.noType.isEmpty() ? QStringLiteral("积分规则读取失败,不能增加/减少积分!")
                                                             : QStringLiteral("积分规则读取失败,不能充值/减值金额!");
            v_.cmdOK = false;
        } else {
            v_.cmdOK = false;
        }
        v_.xfje = consumption();
    } else {
        if (!viewOnly_) {
            if (rulesRead_)
                v_.cmdOpenCard = true;
            else
                v_.status = QStringLiteral("积分规则读取失败,不能开卡!");
        }
        // With no card there is nothing to accept until cmdOpenCard turns OK on.
        v_.cmdOK = false;
        v_.full = false;
    }
    g().gJifenOpen = true;
}

void CardEditor::smsRule()
{
    // Both message boxes start off and stay off without the user flag, a phone number or a card
    // type, so an early return leaves no old choice behind.
    v_.chkXf = v_.chkXfEnabled = v_.chkDh = v_.chkDhEnabled = false;
    const DxSetupRec& d = g().gDxSetup;
    if (d.DxUserFlag.str() != QLatin1String("1") || e_.Tel.trimmed().isEmpty() || v_.noType.isEmpty())
        return;
    // Each kind of card has two neighbouring flags, adding first: 22 and 23 for points cards, 24
    // and 25 otherwise.
    const int add = pointsCard() ? 22 : 24;
    v_.chkXf = v_.chkXfEnabled = d.DxTxFlags[add].str() == QLatin1String("1");
    v_.chkDh = v_.chkDhEnabled = d.DxTxFlags[add + 1].str() == QLatin1String("1");
}

// Recomputes what depends on balance, rows and selection, so it must run after those are updated.
// The type list is open just while the number is editable and there are no rows, because recorded
// amounts belong to the type they were entered under.
void CardEditor::stateRules()
{
    // Reduce button.
    v_.cmdRemoveJf = v_.balance > 0 && (!pointsCard() || JfCanExchange(cs().gJfLw, v_.balance));
    // Delete-row button.
    bool del = v_.selected >= 0 && v_.selected < v_.lines.size();
    if (del) {
        // Deleting a row takes its change back, and the balance must not fall below 0. With a
        // balance of 30, a row of +50 cannot go, as that would leave -20.
        del = v_.balance - changeOf(v_.lines[v_.selected]) >= 0;
        // The first row can go just when the next one adds, or the history would begin with a
        // reduction.
        if (del && v_.selected == 0 && v_.lines.size() >= 2)
            del = changeOf(v_.lines[1]) > 0;
    }
    v_.cmdDelJf = del;
    // Type list.
    v_.typeEnabled = v_.noEditable && v_.lines.isEmpty();
    v_.xfje = consumption();
}

qint64 CardEditor::consumption() const
{
    qint64 total = 0;
    // On a stored-value card the amount field holds a word, not a number, so nothing is summed
    // there. Gift rows have an empty amount and count as 0.
    if (v_.xfjeVisible)
        for (const JfRow& r : v_.lines)
            total += r.amount.trimmed().toLongLong();
    return total;
}

void CardEditor::cmdOpenCard()
{
    v_.cmdOpenCard = false;
    v_.noEditable = true;
    v_.focus = CardFocus::No;
    v_.typeEnabled = true;
    v_.introText = QString();
    // A new card starts as a points card. chooseType has to set the type before the message boxes
    // are worked out, since smsRule needs it.
    chooseType(JfPointsCardText());
    v_.introEnabled = true;
    v_.introVisible = true;
    v_.full = true;
    v_.cmdAddJf = true;
    v_.listEnabled = true;
    smsRule();
    v_.cmdOK = true;
}

void CardEditor::cmdAlterCard()
{
    v_.cmdAlterCard = false;
    // Set before stateRules, which reads it to open the type list. A card with rows gets a new
    // number but keeps its type.
    v_.noEditable = true;
    stateRules();
    v_.introEnabled = true;
    v_.focus = CardFocus::NoSelected;
}

// Empties just the view. The record and opening_ keep the old card, so cmdOK sees a difference and
// hands back an empty number, while cmdNo can still drop the deletion.
void CardEditor::cmdDelCard()
{
    v_.cmdAlterCard = v_.cmdDelCard = false;
    v_.txtNo.clear();
    // With the number no longer editable, cmdOK accepts it empty.
    v_.noEditable = false;
    v_.noType.clear();
    v_.typeEnabled = false;
    v_.introText = QString();
    v_.introVisible = v_.introEnabled = false;
    v_.balance = 0;
    v_.full = false;
    v_.cmdAddJf = v_.cmdRemoveJf = v_.cmdDelJf = false;
    v_.lines.clear();
    v_.selected = -1;
    v_.listEnabled = false;
    v_.xfje = 0;
    v_.chkXf = v_.chkXfEnabled = v_.chkDh = v_.chkDhEnabled = false;
}

void CardEditor::chooseType(const QString& type)
{
    v_.noType = type;
    if (pointsCard()) {
        v_.introVisible = v_.introEnabled = true;
        v_.xfjeVisible = true;
    } else {
        v_.introVisible = v_.introEnabled = false;
        // Clearing the text keeps an introducer picked under the points type from staying behind
        // on a stored-value card.
        v_.introText = QString();
        v_.xfjeVisible = false;
    }
    smsRule();
}

void CardEditor::selectLine(int index)
{
    // An index outside the rows becomes -1, which stands for no selection.
    v_.selected = index >= 0 && index < v_.lines.size() ? index : -1;
    stateRules();
}

// The change is signed and moves the balance with the row: 100 with a change of -30 leaves 70.
// Selection and balance are set before stateRules because it judges the buttons by both.
void CardEditor::appendLine(const QString& amount, const QString& gift, qint64 change)
{
    const QString last = v_.lines.isEmpty() ? QString() : v_.lines.last().stamp;
    v_.lines.append({JfStampText(NextStamp(last, port_.now())), amount, gift, JfChangeText(change)});
    v_.selected = int(v_.lines.size()) - 1;
    v_.balance += change;
    stateRules();
}

void CardEditor::cmdAddJf()
{
    ContactState& c = cs();
    // Cleared first, so a dialog closed without accepting counts as cancelled. gJfAmount carries
    // the balance in and the result out: a top-up of 20 on a balance of 100 goes in as 100 and
    // comes back as 20.
    c.gJfDlgOK = false;
    c.gJfAmount = int32_t(v_.balance);
    if (pointsCard()) {
        port_.showAddJf();
    } else {
        c.gJfTopUp = true;
        port_.showChuZhi1();
    }
    if (!c.gJfDlgOK)
        return;
    appendLine(pointsCard() ? c.gJfXf : JfTopUpText(), QString(), c.gJfAmount);
    v_.focus = CardFocus::List;
}

void CardEditor::cmdRemoveJf()
{
    ContactState& c = cs();
    const bool points = pointsCard();
    if (v_.balance <= 0) {
        v_.status = points ? QStringLiteral("当前没有积分，不能兑换!") : QStringLiteral("当前没有金额，不能减值!");
        return;
    }
    if (!points) {
        c.gJfAmount = int32_t(v_.balance);
        c.gJfTopUp = false;
        c.gJfDlgOK = false;
        port_.showChuZhi1();
        if (!c.gJfDlgOK)
            return;
        // The dialog returns a positive amount; the minus sign makes it a reduction.
        appendLine(QString(), JfReduceText(), -qint64(c.gJfAmount));
        v_.focus = CardFocus::List;
        return;
    }
    const QList<JfGift> gifts = JfGiftList(c.gJfLw);
    if (gifts.isEmpty()) {
        v_.status = QStringLiteral("系统设置里没有设置好积分兑换礼物的规则，暂时不能兑换!");
        return;
    }
    // Relies on the first gift being the cheapest: if the balance does not reach it, no other gift
    // is in reach.
    if (v_.balance < gifts.first().points) {
        v_.status = QStringLiteral("当前积分没有合适的礼物可兑换!");
        return;
    }
    c.gJfAmount = int32_t(v_.balance);
    c.gJfDlgOK = false;
    port_.showRemoveJf();
    if (!c.gJfDlgOK)
        return;
    // gJfXf brings back the gift here, whereas after a purchase in cmdAddJf it holds the amount
    // spent.
    appendLine(QString(), c.gJfXf, -qint64(c.gJfAmount));
    v_.focus = CardFocus::List;
}

void CardEditor::cmdDelJf()
{
    const bool points = pointsCard() || v_.noType.isEmpty();
    if (v_.selected < 0 || v_.selected >= v_.lines.size()) {
        v_.status = points ? QStringLiteral("没有选择好积分记录,不能删除！") : QStringLiteral("没有选择好储值记录,不能删除！");
        return;
    }
    const qint64 change = changeOf(v_.lines[v_.selected]);
    // Repeats the first-row rule of stateRules; the button goes off and no message is shown.
    if (v_.selected == 0 && v_.lines.size() >= 2 && changeOf(v_.lines[1]) < 0) {
        v_.cmdDelJf = false;
        return;
    }
    if (v_.balance - change < 0) {
        v_.status = points ? QStringLiteral("这条积分记录删除会导致当前积分为负值,请先删除后续的兑换积分记录！")
                           : QStringLiteral("这条储值记录删除会导致当前金额为负值,请先删除后续的减值记录！");
        return;
    }
    const bool yes = points ? port_.askYesNo(QStringLiteral("您确认暂时删除此积分记录吗？"), QStringLiteral("积分记录删除"))
                            : port_.askYesNo(QStringLiteral("您确认暂时删除此储值记录吗？"), QStringLiteral("储值记录删除"));
    if (!yes)
        return;
    // The row leaves the view alone; the database follows after OK. The selection is dropped
    // because its index would now point at the next row.
    v_.lines.removeAt(v_.selected);
    v_.selected = -1;
    v_.balance -= change;
    stateRules();
}

// Compares rows by position and text, then number, introducer and balance. With anyType false, a
// type chosen where the record had none does not count, so cancelling a card that was opened but
// left empty asks nothing.
bool CardEditor::changed(bool anyType) const
{
    if (!opening_.isEmpty()) {
        if (opening_.size() != v_.lines.size())
            return true;
        for (qsizetype i = 0; i < v_.lines.size(); ++i)
            if (fieldsText(v_.lines[i]) != opening_[i])
                return true;
    } else if (!v_.lines.isEmpty()) {
        return true;
    }
    if (v_.txtNo.trimmed() != e_.No || v_.introText.trimmed() != e_.jsNoName.trimmed() || v_.balance != e_.Jifen)
        return true;
    if (v_.noType != e_.NoType && (anyType || !e_.NoType.isEmpty()))
        return true;
    return false;
}

bool CardEditor::cmdOK()
{
    // Blanks and line breaks are removed inside the number too: "12 34" becomes "1234".
    v_.txtNo = noCrLfTabBlank(v_.txtNo);
    v_.focus = CardFocus::None;
    if (v_.noEditable && v_.txtNo.isEmpty()) {
        v_.status = QStringLiteral("卡号不能为空!");
        v_.focus = CardFocus::NoSelected;
        return false;
    }
    // Closes as accepted but with JfChanged false, so the opener writes nothing.
    if (!changed(true)) {
        e_.JfChanged = false;
        e_.JfViewOnly = false;
        g().gJifenOpen = false;
        return true;
    }
    if (v_.noEditable && !v_.txtNo.isEmpty()) {
        const bool isNew = e_.No.isEmpty();
        // The card's own unchanged number is not looked up, as it would be found in use.
        if (isNew || v_.txtNo != e_.No) {
            const int have = port_.MyNoHave(v_.txtNo);
            // A number in use (1) and a failed lookup (0) both keep the editor open with the
            // entries intact.
            if (have == 1) {
                v_.status = isNew ? QStringLiteral("卡号已经使用中，不能作为新卡！")
                                  : QStringLiteral("卡号已经使用中，不能使用此卡号！");
                v_.focus = CardFocus::NoSelected;
                return false;
            }
            // The probe reads on the working connection, its errors still there.
            if (have == 0) {
                v_.status = DamageOr(*g().gCnWork, QStringLiteral("生日记录读取失败"),
                                     QStringLiteral("判断卡号时,共享冲突或网络故障数据库访问失败！"));
                return false;
            }
        }
    }
    QStringList add, sub;
    qint64 newAdds = 0, allAdds = 0;
    QString proc;
    if (v_.listEnabled && !v_.lines.isEmpty()) {
        QStringList texts;
        for (const JfRow& r : v_.lines) {
            const QString t = fieldsText(r);
            texts << t;
            // The total of all added amounts includes the old rows, so it is taken before they are
            // skipped; it is needed below if an introducer is newly chosen.
            const qint64 c = changeOf(r);
            if (c > 0)
                allAdds += c;
            if (opening_.contains(t))
                continue;
            if (c >= 1) {
                add << t;
                newAdds += c;
            } else {
                sub << t;
            }
        }
        // Rows are joined with the same comma as their fields, so two rows are stored as eight
        // fields in sequence, which JfSplitRows takes apart at the next opening.
        proc = texts.join(QLatin1Char(','));
    }
    e_.JifenProc = proc;
    e_.AddRows = add;
    e_.SubRows = sub;
    e_.XfDx = v_.chkXfEnabled && v_.chkXf;
    e_.DhDx = v_.chkDhEnabled && v_.chkDh;
    // Must be read before jsNo is overwritten below.
    const bool introAtOpen = !e_.jsNo.isEmpty();
    e_.No = v_.txtNo.trimmed();
    e_.NoType = v_.noType;
    e_.Jifen = int32_t(v_.balance);
    QString intro;
    if (pointsCard()) {
        const QString t = v_.introText.trimmed();
        // Keeps the number in front of the bracket: "1001[name]" gives "1001". A text without a
        // bracket is taken whole.
        intro = t.left(t.indexOf(QLatin1Char('[')) < 0 ? t.size() : t.indexOf(QLatin1Char('[')));
    }
    if (!intro.isEmpty()) {
        // An introducer who was there at opening gets just the new additions as base, a newly
        // chosen one all of them. With an old row of +100 and a new one of +50 that is 50 or 150.
        e_.TcBase = int32_t(introAtOpen ? newAdds : allAdds);
        e_.jsNo = intro;
    } else {
        e_.jsNo.clear();
        e_.TcBase = 0;
    }
    e_.JfChanged = true;
    e_.JfViewOnly = false;
    g().gJifenOpen = false;
    return true;
}

bool CardEditor::cmdNo()
{
    // A view-only editor closes without a question. Answering no returns false and leaves
    // everything as it was.
    if (!viewOnly_ && changed(false) &&
        !port_.askYesNo(QStringLiteral("您刚才对积分相关信息进行了修改，取消意味着放弃所有的操作和修改,您确认取消吗？"),
                        QStringLiteral("积分管理")))
        return false;
    opening_.clear();
    e_.JfChanged = false;
    e_.JfViewOnly = false;
    g().gJifenOpen = false;
    return true;
}
