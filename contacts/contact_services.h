#pragma once
// What the main window uses of the contact records and member cards: the
// contact editor and its hand-over, the record commands of the main window,
// the member-card windows and the row writers of `birthday`.
//
// Until that subsystem is built this is its stand-in: the windows do not open
// (the editor never reports OK), the commands do nothing and the writers
// change nothing and answer -1.
#include "core/seam.h"
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

class QWidget;

// The contact editor's hand-over.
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

class ContactServices {
public:
    virtual ~ContactServices() = default;
    // frmAddEdit, modal, with the hand-over filled.
    virtual void showAddEdit(QWidget* /*owner*/, BirthEditRec& edit) { edit.OK = false; }
    // The record commands of the main window.
    virtual void cmdAdd_Click() {}
    virtual void cmdEdit_Click() {}
    virtual void cmdDel_Click() {}
    virtual void cmdJifen_Click() {}
    virtual void mnuAddJs_Click() {}
    // frmJfQuery, modal (card statistics).
    virtual void showJfQuery(QWidget* /*owner*/) {}

    // Row writers; results as the data routines': 1 / key, -1, -2, -3.
    virtual int AddBirthToMdb(const BirthEditRec&) { return -1; }
    virtual int EditBirthToMdb1(int32_t /*id*/, const BirthEditRec&) { return -1; }
    virtual int EditMultiBirthToMdb(const std::vector<int32_t>&, const BirthEditRec&) { return -1; }
    virtual int EditJifenToMdb(int32_t /*id*/, const QString& /*No*/, const QString& /*NoType*/, int32_t /*Jifen*/,
                               const QString& /*JifenProc*/, const QString& /*jsNo*/)
    {
        return -1;
    }
    virtual int EditJsNoToMdb(const QString& /*oldNo*/, const QString& /*newNo*/) { return -1; }
    virtual int DelBirthFromMdb(const std::vector<int32_t>&) { return -1; }
    virtual void AddClassToMdb(int /*tab*/, const QString& /*value*/) {}
    virtual void AddChenhuToMdb(const QString& /*value*/) {}
};

inline ContactServices& contactServices() { return Seam<ContactServices>::get(); }
inline void SetContactServices(ContactServices* impl) { Seam<ContactServices>::set(impl); }
