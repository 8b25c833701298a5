#pragma once
// The main window's card command (the card editor, the save of the card with
// its commission, the card SMS) and its new-note command on the current
// contact.
#include "contact_commands.h"

#include "notes/notes_services.h"

class CardCommandPort : public ContactCommandPort {
public:
    // frmJifen, modal, inside the modal bracket, on gBirthEdit.
    virtual void showJifen() = 0;
    // frmTxAddEdit, modal, inside the modal bracket.
    virtual void showTxAddEdit(JsTxEditRec& gJsTxEdit) = 0;
    // The main window's automatic notes backup.
    virtual void MyAutoBkupJsV5() = 0;
};

class CardCommands : public ContactCommands {
public:
    explicit CardCommands(CardCommandPort& port) : ContactCommands(port), port_(port) {}
    void cmdJifen_Click();
    void mnuAddJs_Click();

private:
    CardCommandPort& port_;
};
