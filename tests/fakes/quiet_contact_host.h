/*
 * Answers a contact window's questions with neutral values, a null window, empty texts and lists,
 * false or -1, and ignores its orders. It keeps no state, so a test derives from it and replaces
 * the calls it cares about.
 */
#pragma once
// The main window as host of the contact windows, doing nothing and holding
// nothing; tests override what they watch.
#include "contacts/contact_host.h"

class QuietContactHost : public ContactHost {
public:
    QWidget* hostWindow() override { return nullptr; }
    QString tabCaption() const override { return {}; }
    QList<ContactRow> selectedRows() const override { return {}; }
    // The row passed in is left as it was.
    bool currentRow(ContactRow&) const override { return false; }
    QString editCaption() const override { return {}; }
    void setStatus(const QString&) override {}
    void MyDisplayBirth() override {}
    void SelAfterNetAddEdit(int, const QStringList&) override {}
    void TabStrip1_Click() override {}
    void ProcOffLine() override {}
    void Timer1_Timer() override {}
    void ProcTelSelect() override {}
    void focusList() override {}
    int MyTelHave(const QString&) override { return -1; }
    int MyNoHave(const QString&) override { return -1; }
    bool MyAboutHave(const QString&, const QString&, const QString&) override { return false; }
    QList<QStringList> MyAboutHaveItems(const QString&, const QStringList&, const QStringList&,
                                        const QStringList&) override
    {
        return {};
    }
    QList<QStringList> MyAboutHaveItems1(const QList<int>&, QList<bool>&, const QStringList&, const QStringList&,
                                         const QStringList&, bool& more) override
    {
        // Set explicitly, since the caller's variable may hold no value yet; false says nothing
        // further is to come.
        more = false;
        return {};
    }
};
