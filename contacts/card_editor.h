#pragma once
// The member card editor's decisions (frmJifen): opening a card, changing or
// deleting it, adding and taking points or yuan through the amount dialogs,
// deleting history lines, and what it hands back to the card command. The
// window draws CardEditorView after every step.
#include "birth_edit_rec.h"
#include "card_rules.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// What the editor asks of its window.
class CardEditorPort {
public:
    virtual ~CardEditorPort() = default;
    // The amount dialogs, modal, on the hand-over of ContactState (gJfAmount,
    // gJfXf, gJfDlgOK, gJfTopUp).
    virtual void showAddJf() = 0;
    virtual void showRemoveJf() = 0;
    virtual void showChuZhi1() = 0;
    // Yes/No with No as default and the question icon; true on Yes.
    virtual bool askYesNo(const QString& text, const QString& title) = 0;
    // 1 the number is in use, -1 it is not, 0 the database failed.
    virtual int MyNoHave(const QString& no) = 0;
    virtual QDateTime now() = 0;
};

enum class CardFocus { None, No, NoSelected, List };

struct CardEditorView {
    QString caption = QStringLiteral("积分/金额管理");
    QString status;
    QString txtNo;
    bool noEditable = false;
    QString noType;  // "", "积分卡" or "储值卡"
    bool typeEnabled = false;
    QStringList introItems;  // " " then the candidates
    QString introText;
    bool introVisible = false;
    bool introEnabled = false;
    qint64 balance = 0;
    QList<JfRow> lines;
    int selected = -1;
    bool listEnabled = false;
    bool xfjeVisible = true;
    qint64 xfje = 0;  // the consumption total
    bool cmdOpenCard = false, cmdAlterCard = false, cmdDelCard = false;
    bool cmdAddJf = false, cmdRemoveJf = false, cmdDelJf = false;
    bool cmdOK = true;
    bool chkXfEnabled = false, chkXf = false;
    bool chkDhEnabled = false, chkDh = false;
    bool full = true;  // false: the compact window
    CardFocus focus = CardFocus::None;

    // Points words ("积分") unless the card is a stored-value card.
    bool pointsWords() const;
};

// The amount words of the window's captions.
QString CardAddCaption(bool points);     // "增加积分(&A)" / "增加金额(&A)"
QString CardRemoveCaption(bool points);  // "减少积分(&R)" / "减少金额(&R)"
QString CardListCaption(bool points);    // "积分累计记录:" / "充值减值记录:"
QString CardXfDxCaption(bool points);
QString CardDhDxCaption(bool points);
QStringList CardColumns(bool points);  // the four headers

class CardEditor {
public:
    // `e` is read at open() and written by cmdOK / cmdNo.
    CardEditor(BirthEditRec& e, CardEditorPort& port) : e_(e), port_(port) {}

    // Opening; `rulesRead` whether the card rules were read.
    void open(bool rulesRead);
    const CardEditorView& view() const { return v_; }

    void cmdOpenCard();
    void cmdAlterCard();
    void cmdDelCard();
    void chooseType(const QString& type);
    void chooseIntroducer(const QString& text) { v_.introText = text; }
    void setNoText(const QString& text) { v_.txtNo = text; }
    void setXfDx(bool on) { v_.chkXf = on; }
    void setDhDx(bool on) { v_.chkDh = on; }
    void selectLine(int index);
    void cmdAddJf();
    void cmdRemoveJf();
    void cmdDelJf();
    // True when the window closes.
    bool cmdOK();
    bool cmdNo();

    // Whether anything changed since opening; `anyType` counts every type
    // difference, else only one from a type set at opening.
    bool changed(bool anyType) const;

private:
    void smsRule();
    void stateRules();
    // The sum of the amounts spent (points card).
    qint64 consumption() const;
    void appendLine(const QString& amount, const QString& gift, qint64 change);
    bool pointsCard() const { return v_.noType == JfPointsCardText(); }

    BirthEditRec& e_;
    CardEditorPort& port_;
    CardEditorView v_;
    QStringList opening_;
    bool rulesRead_ = false;
    bool viewOnly_ = false;
};
