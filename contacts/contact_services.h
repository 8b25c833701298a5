#pragma once
// What other folders use of the contact records and member cards: the row
// writers of `birthday` (ContactServices) and the contact editor, the record
// commands of the main window and the card windows (ContactWindows).
// NullContactServices and NullContactWindows stand in until the subsystem is
// installed: the windows do not open (the editor never reports OK), the
// commands do nothing and the writers change nothing and answer -1.
#include "contacts/birth_edit_rec.h"
#include "contacts/contact_host.h"
#include "core/records.h"
#include "core/seam.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

class QWidget;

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
    // The hand-over's contact fields from a contact as read from the database
    // (the today list and the day list); the mode fields stay the opener's.
    virtual void FillFromContact(BirthEditRec& gBirthEdit, const BirthRec& rec, const QString& beizhu) = 0;
    // One SMS of kind "群发短信" to one number by the route in force, as the
    // editor's SMS panel sends it (balance check on a direct gateway send).
    // The result text for the message box; `clear` false when the balance
    // check refused and the typed text should stay.
    virtual QString SendSmsToContact(const QString& type, const QString& name, const QString& tel,
                                     const QString& text, bool& clear) = 0;
};

class ContactWindows {
public:
    virtual ~ContactWindows() = default;
    // The editor's hand-over the record commands work on; the main window
    // sets ViewOnly and JfViewOnly in it before a double-click or a find opens
    // a contact.
    virtual BirthEditRec& gBirthEdit() = 0;
    // frmAddEdit, modal over the host's window inside the modal bracket, with
    // the hand-over filled; the result comes back in it.
    virtual void showAddEdit(ContactHost& host, BirthEditRec& gBirthEdit) = 0;
    // The record commands of the main window, on the host's lists.
    virtual void cmdAdd_Click(ContactHost& host) = 0;
    virtual void cmdEdit_Click(ContactHost& host) = 0;
    virtual void cmdDel_Click(ContactHost& host) = 0;
    virtual void cmdJifen_Click(ContactHost& host) = 0;
    virtual void mnuAddJs_Click(ContactHost& host) = 0;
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
    void FillFromContact(BirthEditRec&, const BirthRec&, const QString&) override {}
    QString SendSmsToContact(const QString&, const QString&, const QString&, const QString&, bool& clear) override
    {
        clear = false;
        return {};
    }
};

class NullContactWindows : public ContactWindows {
public:
    BirthEditRec& gBirthEdit() override { return edit_; }
    void showAddEdit(ContactHost&, BirthEditRec& gBirthEdit) override
    {
        gBirthEdit.OK = false;
        gBirthEdit.ViewOnly = false;
    }
    void cmdAdd_Click(ContactHost&) override {}
    void cmdEdit_Click(ContactHost&) override {}
    void cmdDel_Click(ContactHost&) override {}
    void cmdJifen_Click(ContactHost&) override {}
    void mnuAddJs_Click(ContactHost&) override {}
    void showJfQuery(QWidget*) override {}

private:
    BirthEditRec edit_;
};

inline ContactServices& contactServices() { return Seam<ContactServices, NullContactServices>::get(); }
inline void SetContactServices(ContactServices* impl) { Seam<ContactServices, NullContactServices>::set(impl); }
inline ContactWindows& contactWindows() { return Seam<ContactWindows, NullContactWindows>::get(); }
inline void SetContactWindows(ContactWindows* impl) { Seam<ContactWindows, NullContactWindows>::set(impl); }
