/*
 * Passes each ContactServices call on to the free functions of the row writers, the class lists
 * and the editor's SMS sender, and hands any result back unchanged. The long argument lists of the
 * add and edit calls are first packed into one BirthValues by a shared helper that covers the
 * fields both calls have; the add then puts the card fields on top. No state is kept and no result
 * is checked here, so the caller has to act on the negative codes itself.
 */
#include "contact_services_impl.h"

#include "birth_edit.h"
#include "editor_sms.h"
#include "row_writers.h"

#include "core/helpers.h"
#include "core/class_lists.h"

namespace {

// Almost all parameters are QString, so two swapped arguments still compile and land in the wrong
// field; keep the order here and in both callers in step. No, NoType, Jifen, JifenProc and jsNo
// are not taken and keep the defaults of BirthValues.
BirthValues values(const QString& About, const QString& Nichen, const QString& Type, const QString& Tel,
                   const QString& gdTel, const QString& strSr, const QString& strHr, int16_t intNums,
                   const QString& Duanxin, const QString& Sex, const QString& Chenhu, const QString& Class,
                   const QString& QQ_MSN, const QString& Company, const QString& Address, const QString& SfzNo,
                   const QString& strPic, const QString& Beizhu, const std::array<QString, 8>& AboutFj,
                   const std::array<QString, 8>& strSrFj, const QString& strHfr)
{
    BirthValues v;
    v.About = About;
    v.Nichen = Nichen;
    v.Type = Type;
    v.Tel = Tel;
    v.gdTel = gdTel;
    v.strSr = strSr;
    v.strHr = strHr;
    v.intNums = intNums;
    v.Duanxin = Duanxin;
    v.Sex = Sex;
    v.Chenhu = Chenhu;
    v.Class = Class;
    v.QQ_MSN = QQ_MSN;
    v.Company = Company;
    v.Address = Address;
    v.SfzNo = SfzNo;
    v.strPic = strPic;
    v.Beizhu = Beizhu;
    v.AboutFj = AboutFj;
    v.strSrFj = strSrFj;
    v.strHfr = strHfr;
    return v;
}

}  // namespace

int32_t RealContactServices::AddBirthToMdb(const QString& About, const QString& Nichen, const QString& Type,
                                           const QString& Tel, const QString& gdTel, const QString& strSr,
                                           const QString& strHr, int16_t intNums, const QString& Duanxin,
                                           const QString& Sex, const QString& Chenhu, const QString& Class,
                                           const QString& QQ_MSN, const QString& Company, const QString& Address,
                                           const QString& SfzNo, const QString& No, const QString& NoType,
                                           int32_t Jifen, const QString& JifenProc, const QString& jsNo,
                                           const QString& strPic, const QString& Beizhu,
                                           const std::array<QString, 8>& AboutFj,
                                           const std::array<QString, 8>& strSrFj, const QString& strHfr)
{
    BirthValues v = values(About, Nichen, Type, Tel, gdTel, strSr, strHr, intNums, Duanxin, Sex, Chenhu, Class,
                           QQ_MSN, Company, Address, SfzNo, strPic, Beizhu, AboutFj, strSrFj, strHfr);
    // Only the add brings card data along. These five must be set before the writer is called,
    // since values() has left them at their defaults.
    v.No = No;
    v.NoType = NoType;
    v.Jifen = Jifen;
    v.JifenProc = JifenProc;
    v.jsNo = jsNo;
    // The leading :: is needed: inside the class the plain name finds the member, which takes no
    // BirthValues, and the call would not compile.
    return ::AddBirthToMdb(v);
}

int RealContactServices::EditBirthToMdb1(int32_t Id, const QString& About, const QString& Nichen,
                                         const QString& Type, const QString& Tel, const QString& gdTel,
                                         const QString& strSr, const QString& strHr, int16_t intNums,
                                         const QString& Duanxin, const QString& Sex, const QString& Chenhu,
                                         const QString& Class, const QString& QQ_MSN, const QString& Company,
                                         const QString& Address, const QString& SfzNo, const QString& strPic,
                                         const QString& Beizhu, const std::array<QString, 8>& AboutFj,
                                         const std::array<QString, 8>& strSrFj, const QString& strHfr)
{
    // The edit has no card arguments, so a changed card number or points balance cannot reach the
    // database this way; such changes go through EditJifenToMdb.
    return ::EditBirthToMdb1(Id, values(About, Nichen, Type, Tel, gdTel, strSr, strHr, intNums, Duanxin, Sex,
                                        Chenhu, Class, QQ_MSN, Company, Address, SfzNo, strPic, Beizhu, AboutFj,
                                        strSrFj, strHfr));
}

int RealContactServices::EditMultiBirthToMdb(bool chgType, bool chgClass, bool chgNums, bool chgDuanxin,
                                             const QString& Type, const QString& Class, int16_t intNums,
                                             const std::vector<int32_t>& yesIds, bool haveYes,
                                             const std::vector<int32_t>& noIds, bool haveNo)
{
    // haveYes and haveNo travel beside the id lists and are not derived from them here, so the
    // caller must keep each flag in step with its list.
    return ::EditMultiBirthToMdb(chgType, chgClass, chgNums, chgDuanxin, Type, Class, intNums, yesIds, haveYes,
                                 noIds, haveNo);
}

int RealContactServices::DelBirthFromMdb(const std::vector<int32_t>& Ids, const QStringList& Nos,
                                         const QStringList& Tels)
{
    // Member and free function take the same arguments, so without the :: this would compile and
    // call itself without end.
    return ::DelBirthFromMdb(Ids, Nos, Tels);
}

int RealContactServices::EditJifenToMdb(int32_t Id, const QString& oldNo, const QString& newNo,
                                        const QString& oldNoType, const QString& newNoType, int32_t Jifen,
                                        const QString& JifenProc, const QString& jsNo, int32_t TcBase)
{
    return ::EditJifenToMdb(Id, oldNo, newNo, oldNoType, newNoType, Jifen, JifenProc, jsNo, TcBase);
}

int RealContactServices::EditJsNoToMdb(const QString& oldNo, const QString& newNo)
{
    return ::EditJsNoToMdb(oldNo, newNo);
}

void RealContactServices::AddClassToMdb(int tab, const QString& Class)
{
    // Blanks around the typed name are cut first, so " A组 " and "A组" reach the class table as one
    // value.
    AddDelClassToMdb(1, tab, TrimBlanks(Class));
}

// Passed on as it comes, without the trim that AddClassToMdb applies, so the caller removes blanks
// around the text.
void RealContactServices::AddChenhuToMdb(const QString& Chenhu) { AddDelChenhuToMdb(1, Chenhu); }

void RealContactServices::FillFromContact(BirthEditRec& gBirthEdit, const BirthRec& rec, const QString& beizhu)
{
    ::FillFromContact(gBirthEdit, rec, beizhu);
}

QString RealContactServices::SendSmsToContact(const QString& type, const QString& name, const QString& tel,
                                              const QString& text, bool& clear)
{
    // clear goes through by reference and is set by the sender, so it has to be read after the
    // call, together with the returned text.
    return SendEditorSms(RealEditorSmsPort(), type, name, tel, text, clear);
}
