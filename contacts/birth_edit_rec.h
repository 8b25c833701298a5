#pragma once
// The hand-over record of the contact editor and the card editor
// (gBirthEdit): the opener fills the mode flags and the contact, shows the
// editor modally and reads the result fields afterwards.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

struct BirthEditRec {
    bool OK = false;          // the contact editor closed with accepted changes
    bool Batch = false;       // batch edit of several contacts
    bool ViewOnly = false;    // the contact editor only shows
    bool JfViewOnly = false;  // the card editor only shows
    bool BatchType = false;   // batch results: which fields are to change
    bool BatchClass = false;
    bool BatchNums = false;
    bool BatchDuanxin = false;
    QString About;    // empty on entry: a new contact
    QString Nichen;
    QString Type;     // category caption of the tab
    QString OldType;  // the stored category of an existing contact
    QString Sex;      // " ", "男" or "女"
    QString Chenhu;
    QString Tel;
    QString gdTel;
    QString Beizhu;  // stored form: line breaks as ">>"
    QString SrGl, SrNl;
    QString HrGl, HrNl;
    bool SrIsGl = true;
    bool HrIsGl = true;
    QString strHfr;
    int16_t intNums = 0;
    QString Duanxin;
    QString Class;
    QString QQ_MSN;
    QString Company;
    QString Address;
    QString SfzNo;
    QString strPic;
    QString No;
    QString NoType;
    int32_t Jifen = 0;
    QString JifenProc;
    QString jsNo;
    QString jsNoName;  // number + "[" + name + "]", or " " for none
    QStringList JsCands;
    int32_t TcBase = 0;
    bool JfChanged = false;
    bool XfDx = false;
    bool DhDx = false;
    QStringList AddRows;
    QStringList SubRows;
    std::array<QString, 8> AboutFj;
    std::array<QString, 8> SrFjGl;
    std::array<QString, 8> SrFjNl;
    std::array<bool, 8> SrFjIsGl{true, true, true, true, true, true, true, true};
    int16_t HistList = 0;  // 0 none, 1 sent list, 2 received list
    int32_t HistId = 0;
};
