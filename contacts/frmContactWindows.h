#pragma once
// The windows and commands behind the contract of this subsystem: the
// contact editor and the main window's contact commands on the host's lists.
#include "contact_services.h"

class RealContactWindows : public ContactWindows {
public:
    BirthEditRec& gBirthEdit() override;
    void showAddEdit(ContactHost& host, BirthEditRec& gBirthEdit) override;
    void cmdAdd_Click(ContactHost& host) override;
    void cmdEdit_Click(ContactHost& host) override;
    void cmdDel_Click(ContactHost& host) override;
    void cmdJifen_Click(ContactHost& host) override;
    void mnuAddJs_Click(ContactHost& host) override;
    // Inside the opener's modal bracket.
    void showJfQuery(QWidget* owner) override;
};
