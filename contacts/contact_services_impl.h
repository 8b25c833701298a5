/*
 * Declares the working implementation of ContactServices, a class without data members whose
 * overrides forward to the subsystem's own functions. It takes effect once an instance is passed
 * to SetContactServices, which takes a bare pointer and no ownership, so that object must live as
 * long as the services are used.
 */
#pragma once
// The row writers behind the contract of this subsystem.
#include "contact_services.h"

// Having no state, one instance can serve every caller. The override on each member makes the
// compiler reject a signature that drifts from the base class, which is easy to miss in lists this
// long.
class RealContactServices : public ContactServices {
public:
    // The card fields No, NoType, Jifen, JifenProc and jsNo sit between SfzNo and strPic.
    // EditBirthToMdb1 lacks them and starts with the Id, so an argument list cannot be copied from
    // one call to the other.
    int32_t AddBirthToMdb(const QString& About, const QString& Nichen, const QString& Type, const QString& Tel,
                          const QString& gdTel, const QString& strSr, const QString& strHr, int16_t intNums,
                          const QString& Duanxin, const QString& Sex, const QString& Chenhu, const QString& Class,
                          const QString& QQ_MSN, const QString& Company, const QString& Address,
                          const QString& SfzNo, const QString& No, const QString& NoType, int32_t Jifen,
                          const QString& JifenProc, const QString& jsNo, const QString& strPic,
                          const QString& Beizhu, const std::array<QString, 8>& AboutFj,
                          const std::array<QString, 8>& strSrFj, const QString& strHfr) override;
    int EditBirthToMdb1(int32_t Id, const QString& About, const QString& Nichen, const QString& Type,
                        const QString& Tel, const QString& gdTel, const QString& strSr, const QString& strHr,
                        int16_t intNums, const QString& Duanxin, const QString& Sex, const QString& Chenhu,
                        const QString& Class, const QString& QQ_MSN, const QString& Company, const QString& Address,
                        const QString& SfzNo, const QString& strPic, const QString& Beizhu,
                        const std::array<QString, 8>& AboutFj, const std::array<QString, 8>& strSrFj,
                        const QString& strHfr) override;
    int EditMultiBirthToMdb(bool chgType, bool chgClass, bool chgNums, bool chgDuanxin, const QString& Type,
                            const QString& Class, int16_t intNums, const std::vector<int32_t>& yesIds, bool haveYes,
                            const std::vector<int32_t>& noIds, bool haveNo) override;
    int DelBirthFromMdb(const std::vector<int32_t>& Ids, const QStringList& Nos, const QStringList& Tels) override;
    // Old and new card number, then old and new card type, are all QString; a swapped pair goes
    // unnoticed by the compiler.
    int EditJifenToMdb(int32_t Id, const QString& oldNo, const QString& newNo, const QString& oldNoType,
                       const QString& newNoType, int32_t Jifen, const QString& JifenProc, const QString& jsNo,
                       int32_t TcBase) override;
    int EditJsNoToMdb(const QString& oldNo, const QString& newNo) override;
    void AddClassToMdb(int tab, const QString& Class) override;
    void AddChenhuToMdb(const QString& Chenhu) override;
    void FillFromContact(BirthEditRec& gBirthEdit, const BirthRec& rec, const QString& beizhu) override;
    QString SendSmsToContact(const QString& type, const QString& name, const QString& tel, const QString& text,
                             bool& clear) override;
};
