#pragma once
// What other folders use of the contact records and member cards: the row
// writers of `birthday` (ContactServices) and the contact editor, the record
// commands of the main window and the card windows (ContactWindows).
// NullContactServices and NullContactWindows stand in until the subsystem is
// installed: the windows do not open (the editor never reports OK), the
// commands do nothing and the writers change nothing and answer -1.
#include "core/seam.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

class QWidget;

// The contact editor's hand-over (gBirthEdit).
struct BirthEditRec {
    bool OK = false;
    bool Batch = false;
    bool ViewOnly = false;
    bool JfViewOnly = false;
    QString About, Nichen, Type, OldType, Sex, Chenhu, Tel, gdTel;
    QString SrGl, SrNl, SrIsGl, HrGl, HrNl, HrIsGl, strHfr;
    int16_t intNums = 0;
    QString Duanxin, Class, Beizhu, QQ_MSN, Company, Address, SfzNo, strPic;
    QString No, NoType;
    int32_t Jifen = 0;
    QString jsNo;
    std::array<QString, 8> AboutFj, SrFjGl, SrFjNl, SrFjIsGl;
};

// Row writers; results 1 (or the new key), -3 no such row, -2 network error, -1.
class ContactServices {
public:
    virtual ~ContactServices() = default;
    virtual int32_t AddBirthToMdb(const QString& About, const QString& Nichen, const QString& Type, const QString& Tel,
                                  const QString& gdTel, const QString& strSr, const QString& strHr, int16_t intNums,
                                  const QString& Duanxin, const QString& Sex, const QString& Chenhu,
                                  const QString& Class, const QString& QQ_MSN, const QString& Company,
                                  const QString& Address, const QString& SfzNo, const QString& No,
                                  const QString& NoType, int32_t Jifen, const QString& JifenProc, const QString& jsNo,
                                  const QString& strPic, const QString& Beizhu,
                                  const std::array<QString, 8>& AboutFj, const std::array<QString, 8>& strSrFj,
                                  const QString& strHfr) = 0;
    virtual int EditBirthToMdb1(int32_t Id, const QString& About, const QString& Nichen, const QString& Type,
                                const QString& Tel, const QString& gdTel, const QString& strSr, const QString& strHr,
                                int16_t intNums, const QString& Duanxin, const QString& Sex, const QString& Chenhu,
                                const QString& Class, const QString& QQ_MSN, const QString& Company,
                                const QString& Address, const QString& SfzNo, const QString& strPic,
                                const QString& Beizhu, const std::array<QString, 8>& AboutFj,
                                const std::array<QString, 8>& strSrFj, const QString& strHfr) = 0;
    // The four switches say which of Type, Class, intNums and Duanxin change;
    // Duanxin becomes "是" for yesIds and "否" for noIds.
    virtual int EditMultiBirthToMdb(bool chgType, bool chgClass, bool chgNums, bool chgDuanxin, const QString& Type,
                                    const QString& Class, int16_t intNums, const std::vector<int32_t>& yesIds,
                                    bool haveYes, const std::vector<int32_t>& noIds, bool haveNo) = 0;
    virtual int DelBirthFromMdb(const std::vector<int32_t>& Ids, const QStringList& Nos, const QStringList& Tels) = 0;
    virtual int EditJifenToMdb(int32_t Id, const QString& oldNo, const QString& newNo, const QString& oldNoType,
                               const QString& newNoType, int32_t Jifen, const QString& JifenProc, const QString& jsNo,
                               int32_t TcBase) = 0;
    virtual int EditJsNoToMdb(const QString& oldNo, const QString& newNo) = 0;
    // The department or type typed into the editor, into the class table of
    // category `tab` (1..8), and the form of address into Chenhu; a value
    // that exists already is ignored.
    virtual void AddClassToMdb(int tab, const QString& Class) = 0;
    virtual void AddChenhuToMdb(const QString& Chenhu) = 0;
};

class ContactWindows {
public:
    virtual ~ContactWindows() = default;
    // frmAddEdit, modal, with the hand-over filled.
    virtual void showAddEdit(QWidget* owner, BirthEditRec& gBirthEdit) = 0;
    // The record commands of the main window.
    virtual void cmdAdd_Click() = 0;
    virtual void cmdEdit_Click() = 0;
    virtual void cmdDel_Click() = 0;
    virtual void cmdJifen_Click() = 0;
    virtual void mnuAddJs_Click() = 0;
    // frmJfQuery, modal (card statistics).
    virtual void showJfQuery(QWidget* owner) = 0;
};

class NullContactServices : public ContactServices {
public:
    int32_t AddBirthToMdb(const QString&, const QString&, const QString&, const QString&, const QString&,
                          const QString&, const QString&, int16_t, const QString&, const QString&, const QString&,
                          const QString&, const QString&, const QString&, const QString&, const QString&,
                          const QString&, const QString&, int32_t, const QString&, const QString&, const QString&,
                          const QString&, const std::array<QString, 8>&, const std::array<QString, 8>&,
                          const QString&) override
    {
        return -1;
    }
    int EditBirthToMdb1(int32_t, const QString&, const QString&, const QString&, const QString&, const QString&,
                        const QString&, const QString&, int16_t, const QString&, const QString&, const QString&,
                        const QString&, const QString&, const QString&, const QString&, const QString&,
                        const QString&, const QString&, const std::array<QString, 8>&,
                        const std::array<QString, 8>&, const QString&) override
    {
        return -1;
    }
    int EditMultiBirthToMdb(bool, bool, bool, bool, const QString&, const QString&, int16_t,
                            const std::vector<int32_t>&, bool, const std::vector<int32_t>&, bool) override
    {
        return -1;
    }
    int DelBirthFromMdb(const std::vector<int32_t>&, const QStringList&, const QStringList&) override { return -1; }
    int EditJifenToMdb(int32_t, const QString&, const QString&, const QString&, const QString&, int32_t,
                       const QString&, const QString&, int32_t) override
    {
        return -1;
    }
    int EditJsNoToMdb(const QString&, const QString&) override { return -1; }
    void AddClassToMdb(int, const QString&) override {}
    void AddChenhuToMdb(const QString&) override {}
};

class NullContactWindows : public ContactWindows {
public:
    void showAddEdit(QWidget*, BirthEditRec& gBirthEdit) override { gBirthEdit.OK = false; }
    void cmdAdd_Click() override {}
    void cmdEdit_Click() override {}
    void cmdDel_Click() override {}
    void cmdJifen_Click() override {}
    void mnuAddJs_Click() override {}
    void showJfQuery(QWidget*) override {}
};

inline ContactServices& contactServices() { return Seam<ContactServices, NullContactServices>::get(); }
inline void SetContactServices(ContactServices* impl) { Seam<ContactServices, NullContactServices>::set(impl); }
inline ContactWindows& contactWindows() { return Seam<ContactWindows, NullContactWindows>::get(); }
inline void SetContactWindows(ContactWindows* impl) { Seam<ContactWindows, NullContactWindows>::set(impl); }
