#pragma once
// Editing the contact of a reminder row (today list, day list): read the row,
// hand it to the contact editor, write it back in the form it is reminded
// in, tell the other stations and reload the lists.
#include "contacts/contact_host.h"
#include "contacts/contact_services.h"
#include "core/records.h"

#include <cstdint>

class QWidget;

// The main window as host of the contact editor, with another window (the
// reminder list) as the editor's owner.
class HostOver : public ContactHost {
public:
    HostOver(ContactHost& host, QWidget* window) : host_(host), window_(window) {}
    QWidget* hostWindow() override { return window_; }
    QString tabCaption() const override { return host_.tabCaption(); }
    QList<ContactRow> selectedRows() const override { return host_.selectedRows(); }
    bool currentRow(ContactRow& row) const override { return host_.currentRow(row); }
    QString editCaption() const override { return host_.editCaption(); }
    void setStatus(const QString& text) override { host_.setStatus(text); }
    void MyDisplayBirth() override { host_.MyDisplayBirth(); }
    void SelAfterNetAddEdit(int list, const QStringList& keys) override { host_.SelAfterNetAddEdit(list, keys); }
    void TabStrip1_Click() override { host_.TabStrip1_Click(); }
    void ProcOffLine() override { host_.ProcOffLine(); }
    void Timer1_Timer() override { host_.Timer1_Timer(); }
    void ProcTelSelect() override { host_.ProcTelSelect(); }
    void focusList() override { host_.focusList(); }
    int MyTelHave(const QString& tel) override { return host_.MyTelHave(tel); }
    int MyNoHave(const QString& no) override { return host_.MyNoHave(no); }
    bool MyAboutHave(const QString& type, const QString& name, const QString& cls) override
    {
        return host_.MyAboutHave(type, name, cls);
    }
    QList<QStringList> MyAboutHaveItems(const QString& type, const QStringList& names, const QStringList& types,
                                        const QStringList& classes) override
    {
        return host_.MyAboutHaveItems(type, names, types, classes);
    }
    QList<QStringList> MyAboutHaveItems1(const QList<int>& positions, QList<bool>& flags, const QStringList& names,
                                         const QStringList& types, const QStringList& classes, bool& more) override
    {
        return host_.MyAboutHaveItems1(positions, flags, names, types, classes, more);
    }

private:
    ContactHost& host_;
    QWidget* window_;
};

// The hand-over of the editor filled from a contact as read (`beizhu` the
// whole remark); fields not named by the today list stay as they are.
void FillBirthEditFromRec(const BirthRec& rec, const QString& beizhu, BirthEditRec& e);

// Runs the edit of contact `id` with the editor over the host's window. True
// when the contact was written (or found deleted meanwhile) and the lists
// were reloaded, so the caller refreshes the tab, runs one tick of the main
// loop and refills its rows; false when nothing changed.
bool EditReminderContact(ContactHost& host, int32_t id, BirthEditRec& e);
