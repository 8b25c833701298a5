#pragma once
// Filling the hand-over record for the editors and the values the writers
// store from it.
#include "birth_edit_rec.h"
#include "contact_host.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// A stored date text in both calendar forms and which one is reminded: a text
// starting "公历" is solar, any other non-empty text lunar, an empty one no
// date (reminded by the solar calendar).
struct DatePair {
    QString gl, nl;
    bool isGl = true;
};
DatePair DatePairFromStored(const QString& stored);
// The form the stored column receives.
inline QString StoredDate(const QString& gl, const QString& nl, bool isGl) { return isGl ? gl : nl; }

// Fills the contact fields of a record for a new contact on the tab whose
// caption is `type` (mode fields included).
void FillForAdd(BirthEditRec& e, const QString& type);


// Fills the record from a list row for the edit and view commands: `type` is
// the caption of the tab on show. The remark is taken as the list shows it.
void FillFromListRow(BirthEditRec& e, const ContactRow& row, const QString& type);

// Fills the contact fields from a contact as read from the database (the
// today list and the day list): `Type` the caption of the tab that shows its
// stored category, `OldType` the stored category, `beizhu` the whole remark.
// The mode fields are the opener's.
struct BirthRec;
void FillFromContact(BirthEditRec& e, const BirthRec& rec, const QString& beizhu);

// The card editor's opener: the card fields from the database (number, type,
// balance, history, introducer with its candidates, remark) and the card
// results cleared. The result of GetJifenFromMdb (1, 0, -2, -1); the record is
// only changed on 1.
int FillCardForEdit(BirthEditRec& e, int32_t id);

// The values the row writers store for a contact handed back by the editor.
struct BirthValues {
    QString About, Nichen, Type, Tel, gdTel, strSr, strHr;
    int16_t intNums = 0;
    QString Duanxin, Sex, Chenhu, Class, QQ_MSN, Company, Address, SfzNo;
    QString No, NoType;
    int32_t Jifen = 0;
    QString JifenProc, jsNo, strPic, Beizhu;
    std::array<QString, 8> AboutFj, strSrFj;
    QString strHfr;
};
// The values of an accepted editor: the texts trimmed as the commands store
// them, each date in its reminded form, no card.
BirthValues ValuesFromEdit(const BirthEditRec& e);
