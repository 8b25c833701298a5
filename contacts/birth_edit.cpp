/*
 * Moves contact data between its stored form and the edit record, in which each date exists as a
 * solar and a lunar text with a flag for the calendar it was entered in. The Fill methods load the
 * record from nothing, a list row or a cached contact; FillCardForEdit adds the card data from the
 * database. ValuesFromEdit goes the other way and joins each pair into one stored text.
 */
#include "birth_edit.h"

#include "core/date_text.h"
#include "core/lunar.h"
#include "core/records.h"
#include "core/station.h"
#include "core/tab_type.h"
#include "row_writers.h"

#include "core/contact_cache.h"
#include "core/helpers.h"

namespace {

const QString kGl = QStringLiteral("公历");

}  // namespace

// Fills in the other calendar's text from the stored one. A blank text gives an empty pair, and
// whatever does not begin with "公历" is taken as lunar.
DatePair DatePairFromStored(const QString& stored)
{
    DatePair p;
    const QString t = stored.trimmed();
    if (t.isEmpty())
        return p;
    if (t.startsWith(kGl)) {
        p.gl = t;
        p.nl = GlToNl(GlTextToDate(t));
    } else {
        p.isGl = false;
        p.nl = t;
        p.gl = NlToGl(t);
    }
    return p;
}

void FillForAdd(BirthEditRec& e, const QString& type)
{
    e.OK = false;
    e.Batch = false;
    e.ViewOnly = false;
    // Clears both texts of each date pair; the flags are set to solar below, so a new contact
    // starts with solar entry.
    for (QString* s : {&e.About, &e.Nichen, &e.Tel, &e.gdTel, &e.Chenhu, &e.Beizhu, &e.Class, &e.QQ_MSN,
                       &e.Company, &e.Address, &e.SfzNo, &e.strPic, &e.strHfr, &e.No, &e.NoType, &e.jsNo, &e.SrGl,
                       &e.SrNl, &e.HrGl, &e.HrNl})
        s->clear();
    e.Type = type;
    // A single blank stands for no choice, the same value the other Fill methods use for an empty
    // Sex.
    e.Sex = QStringLiteral(" ");
    e.SrIsGl = true;
    e.HrIsGl = true;
    e.intNums = 7;
    e.Duanxin = QStringLiteral("否");
    e.Jifen = 0;
    for (int k = 0; k < 8; ++k) {
        e.AboutFj[k].clear();
        e.SrFjGl[k].clear();
        e.SrFjNl[k].clear();
        e.SrFjIsGl[k] = true;
    }
}

void FillFromListRow(BirthEditRec& e, const ContactRow& row, const QString& type)
{
    e.OK = false;
    e.Batch = false;
    e.About = row.text;
    // Type comes from the caller while OldType keeps the row's own, so a change of type can be
    // told from the two.
    e.Type = type;
    e.OldType = row.column(colType);
    e.Sex = row.column(colSex).isEmpty() ? QStringLiteral(" ") : row.column(colSex);
    e.Nichen = row.column(colNichen);
    e.Chenhu = row.column(colChenhu);
    e.Tel = row.column(colTel);
    e.gdTel = row.column(colgdTel);
    e.Beizhu = row.column(colBeizhu);
    e.strHfr = row.column(colstrHfr);
    // toInt gives 0 for an empty or non-numeric cell, so such a row gets 0 and not the 7 of a new
    // contact.
    e.intNums = int16_t(row.column(colintNums).toInt());
    e.Duanxin = row.column(colDuanxin);
    e.Class = row.column(colClass);
    e.QQ_MSN = row.column(colQQ_MSN);
    e.Company = row.column(colCompany);
    e.Address = row.column(colAddress);
    e.SfzNo = row.column(colSfzNo);
    e.strPic = row.column(colstrPic);
    e.No = row.column(colNo);
    e.NoType = row.column(colNoType);
    e.Jifen = row.column(colJifen).toInt();
    e.jsNo = row.column(coljsNo);
    const DatePair sr = DatePairFromStored(row.column(colstrSr));
    e.SrGl = sr.gl;
    e.SrNl = sr.nl;
    e.SrIsGl = sr.isGl;
    const DatePair hr = DatePairFromStored(row.column(colstrHr));
    e.HrGl = hr.gl;
    e.HrNl = hr.nl;
    e.HrIsGl = hr.isGl;
    for (int k = 0; k < 8; ++k) {
        // The cell is the name, ":" and the date text; a name may hold ":"
        // itself, a date text never does.
        const QString c = row.column(colFj0 + k);
        const qsizetype colon = c.lastIndexOf(QLatin1Char(':'));
        const QString date = colon < 0 ? QString() : c.mid(colon + 1);
        const DatePair p = DatePairFromStored(date);
        // A cell such as ":" has a colon but no date, so the slot is reset completely; otherwise
        // values of a contact loaded earlier would remain. A date without a name is kept here,
        // while FillFromContact drops it.
        if (colon < 0 || (p.gl.isEmpty() && p.nl.isEmpty())) {
            e.AboutFj[k].clear();
            e.SrFjGl[k].clear();
            e.SrFjNl[k].clear();
            e.SrFjIsGl[k] = true;
            continue;
        }
        e.AboutFj[k] = c.left(colon);
        e.SrFjGl[k] = p.gl;
        e.SrFjNl[k] = p.nl;
        e.SrFjIsGl[k] = p.isGl;
    }
}

// Loads from the cached contact, with the remark passed separately. OK, Batch and ViewOnly are not
// touched, so the caller sets them.
void FillFromContact(BirthEditRec& e, const BirthRec& r, const QString& beizhu)
{
    e.About = r.About;
    e.Nichen = r.Nichen;
    e.OldType = r.Type;
    // Type becomes the station's entry at the index of the stored type, while OldType keeps the
    // stored text. The index is not checked here, so GetTypeIndex has to return one within the
    // table.
    e.Type = g().gTabType[1][size_t(GetTypeIndex(r.Type.str()))];
    e.Sex = r.Sex.isEmpty() ? QStringLiteral(" ") : r.Sex.str();
    e.Chenhu = r.Chenhu;
    e.Tel = r.Tel;
    e.gdTel = r.gdTel;
    e.Beizhu = beizhu;
    const DatePair sr = DatePairFromStored(r.strSr);
    e.SrGl = sr.gl;
    e.SrNl = sr.nl;
    e.SrIsGl = sr.isGl;
    const DatePair hr = DatePairFromStored(r.strHr);
    e.HrGl = hr.gl;
    e.HrNl = hr.nl;
    e.HrIsGl = hr.isGl;
    e.strHfr = r.strHfr;
    e.intNums = r.intNums;
    e.Duanxin = r.Duanxin;
    e.Class = r.Class;
    e.QQ_MSN = r.QQ_MSN;
    e.Company = r.Company;
    e.Address = r.Address;
    e.SfzNo = r.SfzNo;
    e.strPic = r.strPic;
    e.No = r.No;
    e.NoType = r.NoType;
    e.Jifen = r.Jifen;
    e.jsNo = r.jsNo;
    for (int k = 0; k < 8; ++k) {
        const DatePair p = DatePairFromStored(r.strSrFj[k]);
        // A slot counts only with both a name and a date; if either is absent, all of its fields
        // are emptied and the flag returns to solar.
        const bool whole = !r.AboutFj[k].isEmpty() && !(p.gl.isEmpty() && p.nl.isEmpty());
        e.AboutFj[k] = whole ? r.AboutFj[k].str() : QString();
        e.SrFjGl[k] = whole ? p.gl : QString();
        e.SrFjNl[k] = whole ? p.nl : QString();
        e.SrFjIsGl[k] = whole ? p.isGl : true;
    }
}

// Call it after FillFromListRow or FillFromContact: they also write No, NoType, Jifen, jsNo and
// Beizhu and would replace the values read here.
int FillCardForEdit(BirthEditRec& e, int32_t id)
{
    QString no, type, proc, js, jsName, remark;
    int32_t jifen = 0;
    QStringList cands;
    const int r = GetJifenFromMdb(id, no, type, jifen, proc, js, jsName, cands, remark);
    // The values are read into locals first, so on any result other than 1 the record keeps what
    // it had and the caller gets that result.
    if (r != 1)
        return r;
    e.No = no;
    e.NoType = type;
    e.Jifen = jifen;
    e.JifenProc = proc;
    e.jsNo = js;
    e.jsNoName = jsName;
    e.JsCands = cands;
    e.Beizhu = remark;
    // The change marks and pending rows are reset together, so edits start from the state just
    // read.
    e.JfChanged = e.XfDx = e.DhDx = false;
    e.AddRows.clear();
    e.SubRows.clear();
    return 1;
}

// Card number, points and jsNo are not part of the result, nor is OldType; a caller that needs
// them must take them from the record.
BirthValues ValuesFromEdit(const BirthEditRec& e)
{
    BirthValues v;
    v.About = TrimBlanks(e.About);
    v.Nichen = TrimBlanks(e.Nichen);
    v.Type = e.Type;
    v.Tel = TrimBlanks(e.Tel);
    v.gdTel = TrimBlanks(e.gdTel);
    v.strSr = StoredDate(e.SrGl, e.SrNl, e.SrIsGl);
    v.strHr = StoredDate(e.HrGl, e.HrNl, e.HrIsGl);
    v.intNums = e.intNums;
    v.Duanxin = e.Duanxin;
    // Turns the blank that stands for no choice back into an empty text.
    v.Sex = TrimBlanks(e.Sex);
    v.Chenhu = TrimBlanks(e.Chenhu);
    v.Class = TrimBlanks(e.Class);
    v.QQ_MSN = TrimBlanks(e.QQ_MSN);
    v.Company = TrimBlanks(e.Company);
    v.Address = TrimBlanks(e.Address);
    v.SfzNo = TrimBlanks(e.SfzNo);
    v.strPic = e.strPic;
    // Only the end of the remark is trimmed, so an indented first line keeps its blanks.
    v.Beizhu = RTrimBlanks(e.Beizhu);
    v.strHfr = e.strHfr;
    for (int k = 0; k < 8; ++k) {
        // Names of extra dates are copied untrimmed, and a slot without a date still passes its
        // name on.
        v.AboutFj[k] = e.AboutFj[k];
        v.strSrFj[k] = StoredDate(e.SrFjGl[k], e.SrFjNl[k], e.SrFjIsGl[k]);
    }
    return v;
}
