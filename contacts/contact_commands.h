#pragma once
// The main window's add, edit / view, batch-edit and delete commands: they
// hand the contact to the editor through gBirthEdit, write it with the row
// writers, reload the cache, redraw the lists, tell the other stations and
// run one extra tick of the main loop.
#include "birth_edit.h"
#include "platform/services.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the commands ask of the main window.
class ContactCommandPort {
public:
    virtual ~ContactCommandPort() = default;
    // The caption of the tab on show and the selected rows of its list, in
    // list order (position = the row's place in the list).
    virtual QString tabCaption() const = 0;
    virtual QList<ContactRow> selectedRows() const = 0;
    // The list's current row; false when it has none.
    virtual bool currentRow(ContactRow& row) const = 0;
    // The caption of cmdEdit ("修改(&M)" or "查看(&M)").
    virtual QString editCaption() const = 0;
    // frmAddEdit, modal, inside the modal bracket.
    virtual void showAddEdit() = 0;
    // A message box inside the modal bracket.
    virtual int msgBox(const QString& text, const QString& title, MsgIcon icon = MsgIcon::None,
                       MsgButtons buttons = MsgButtons::Ok, int defaultButton = MsgOk) = 0;
    virtual void setStatus(const QString& text) = 0;  // panel 1
    virtual void MyDisplayBirth() = 0;
    // Selects exactly these keys in list 0..7.
    virtual void SelAfterNetAddEdit(int list, const QStringList& keys) = 0;
    virtual void TabStrip1_Click() = 0;
    virtual void ProcOffLine() = 0;
    virtual void Timer1_Timer() = 0;  // the extra tick
    virtual void ProcTelSelect() = 0;  // the group-send panel's recipients
    virtual void focusList() = 0;
};

class ContactCommands {
public:
    explicit ContactCommands(ContactCommandPort& port) : port_(port) {}
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDel_Click();

protected:
    // Reload, redraw and tab refresh; `select` the keys in `list` (-1: none).
    // `telSelect`: the group-send panel's recipients follow the selection.
    void reload(int list, const QStringList& keys, bool netMessage = false, bool telSelect = false);
    void commonEnding(int list, const QStringList& keys, bool netMessage = false, bool telSelect = false);
    // A change that failed with `result` (-1, -2): `what` failed ("张三添加失败"),
    // for the sharing conflict, the network or a damaged database.
    void failure(int result, const QString& title, const QString& what);

private:
    void editOne(const ContactRow& row);
    void editBatch(const QList<ContactRow>& rows);

    ContactCommandPort& port_;
};

// Which contacts of a batch may receive greetings: a usable mobile number
// and at least one date.
bool CanReceiveGreeting(const ContactRow& row);
