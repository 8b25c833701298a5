#pragma once
// frmContent: the day list of a calendar day, the festivals and the contact
// entries in columns; a double-click edits the entry's contact.
#include "frmReminderPopup.h"

#include <functional>

class ContactHost;
class QTreeWidget;

class FrmContent : public ReminderPopup {
    Q_OBJECT
public:
    // `refreshCalendar` redraws the calendar (its cboYear_Click), which
    // rebuilds gWnlDay and gWnlList.
    FrmContent(ContactHost& host, std::function<void()> refreshCalendar, QWidget* parent = nullptr);

    void MyDisplayDayTx();
    void lstvContent_DblClick();
    void cmdSave_Click();
    QTreeWidget* list() const { return lstvContent_; }
    QString title() const;

private:
    ContactHost& host_;
    std::function<void()> refreshCalendar_;
    QLabel* lblDate_ = nullptr;
    QTreeWidget* lstvContent_ = nullptr;
};
