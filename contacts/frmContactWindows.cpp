/*
 * Connects a host window to the contact and card code, which know it only through two small
 * interfaces. Each command entry builds a port on the stack, hands it to the command object and
 * runs one command, which calls back through the port for rows, questions and dialogs. The editor
 * gets a second adapter for its duplicate searches, whose rows are left in cs() for the
 * confirmation window. Both adapters hold a plain reference, so the host must outlive the call.
 */
#include "frmContactWindows.h"

#include "card_commands.h"
#include "contact_state.h"
#include "frmAddEdit.h"
#include "frmJfQuery.h"
#include "frmJifen.h"

#include "core/station.h"
#include "platform/services.h"
#include "ui/forms.h"

namespace {

// The editor's probes over the host's lists.
class HostProbes : public EditorProbes {
public:
    explicit HostProbes(ContactHost& host) : host_(host) {}
    int MyTelHave(const QString& tel) override { return host_.MyTelHave(tel); }
    bool MyAboutHave(const QString& type, const QString& name, const QString& cls) override
    {
        return host_.MyAboutHave(type, name, cls);
    }
    void MyAboutHaveItems(const QString& type, const QStringList& names, const QStringList& types,
                          const QStringList& classes) override
    {
        // The rows are not returned: they become the first list of the confirmation window,
        // replacing those of the previous search.
        cs().gConfirmExist = host_.MyAboutHaveItems(type, names, types, classes);
    }
    bool MyAboutHaveItems1(const QList<int>& positions, QList<bool>& flags, const QStringList& names,
                           const QStringList& types, const QStringList& classes) override
    {
        // The flag stays false unless the host sets it; the rows themselves go to the second list
        // of the confirmation window.
        bool more = false;
        cs().gConfirmBatch = host_.MyAboutHaveItems1(positions, flags, names, types, classes, more);
        return more;
    }
    // Asks the host for the selection at each call, so the texts are those of that moment and not
    // of the editor's opening.
    QList<BatchRowTexts> batchRows() override
    {
        QList<BatchRowTexts> rows;
        for (const ContactRow& r : host_.selectedRows())
            rows.append({r.position, r.text, r.column(colType), r.column(colClass)});
        return rows;
    }

private:
    ContactHost& host_;
};

void runEditor(ContactHost& host)
{
    // Declared before the dialog, so it is destroyed after it and outlives every call the editor
    // makes.
    HostProbes probes(host);
    FrmAddEdit dlg(probes, host.hostWindow());
    RunModal(&dlg);
}

// The commands' port over the host, with the editor and the bracketed boxes.
class HostPort : public CardCommandPort {
public:
    explicit HostPort(ContactHost& host) : host_(host) {}
    QString tabCaption() const override { return host_.tabCaption(); }
    QList<ContactRow> selectedRows() const override { return host_.selectedRows(); }
    bool currentRow(ContactRow& row) const override { return host_.currentRow(row); }
    QString editCaption() const override { return host_.editCaption(); }
    void showAddEdit() override { runEditor(host_); }
    int msgBox(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons, int def) override
    {
        // The box writes its answer from inside the lambda; until then the default button stands
        // as the answer.
        int answer = def;
        RunInModalBracket([&] { answer = svc().prompter->msgBox(text, title, icon, buttons, def); });
        return answer;
    }
    void setStatus(const QString& text) override { host_.setStatus(text); }
    void MyDisplayBirth() override { host_.MyDisplayBirth(); }
    void SelAfterNetAddEdit(int list, const QStringList& keys) override { host_.SelAfterNetAddEdit(list, keys); }
    void TabStrip1_Click() override { host_.TabStrip1_Click(); }
    void ProcOffLine() override { host_.ProcOffLine(); }
    void Timer1_Timer() override { host_.Timer1_Timer(); }
    void ProcTelSelect() override { host_.ProcTelSelect(); }
    void focusList() override { host_.focusList(); }
    void showJifen() override
    {
        // The lambda reaches the host through this port, which stays alive because the dialog ends
        // within this call.
        FrmJifen dlg([this](const QString& no) { return host_.MyNoHave(no); }, host_.hostWindow());
        RunModal(&dlg);
    }
    void showTxAddEdit(JsTxEditRec& gJsTxEdit) override
    {
        RunInModalBracket([&] { notesWindows().showTxAddEdit(host_.hostWindow(), gJsTxEdit); });
    }
    void MyAutoBkupJsV5() override
    {
        // The backup hook may be unset; the request is then dropped.
        if (g().ui.autoBackupJs)
            g().ui.autoBackupJs();
    }

private:
    ContactHost& host_;
};

}  // namespace

// Hands out the shared record itself, so what a caller writes to it is what the editor reads.
BirthEditRec& RealContactWindows::gBirthEdit() { return cs().gBirthEdit; }

// The editor works on the shared record, so the caller's is copied in before and out afterwards,
// however the editor was closed. A caller passing the reference from gBirthEdit() only copies the
// record onto itself.
void RealContactWindows::showAddEdit(ContactHost& host, BirthEditRec& gBirthEdit)
{
    cs().gBirthEdit = gBirthEdit;
    runEditor(host);
    gBirthEdit = cs().gBirthEdit;
}

void RealContactWindows::cmdAdd_Click(ContactHost& host)
{
    HostPort port(host);
    ContactCommands(port).cmdAdd_Click();
}

void RealContactWindows::cmdEdit_Click(ContactHost& host)
{
    HostPort port(host);
    ContactCommands(port).cmdEdit_Click();
}

void RealContactWindows::cmdDel_Click(ContactHost& host)
{
    HostPort port(host);
    ContactCommands(port).cmdDel_Click();
}

void RealContactWindows::cmdJifen_Click(ContactHost& host)
{
    HostPort port(host);
    CardCommands(port).cmdJifen_Click();
}

void RealContactWindows::mnuAddJs_Click(ContactHost& host)
{
    HostPort port(host);
    CardCommands(port).mnuAddJs_Click();
}

void RealContactWindows::showJfQuery(QWidget* owner)
{
    FrmJfQuery dlg(owner);
    RunInside(&dlg);
}
