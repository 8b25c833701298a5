#pragma once
// frmHappen: the today list, one numbered row per current reminder entry; a
// double-click edits the entry's contact.
#include "frmReminderPopup.h"

#include <cstdint>
#include <vector>

class ContactHost;
class QListWidget;

class FrmHappen : public ReminderPopup {
    Q_OBJECT
public:
    // `floating`: the floating ticker, where the list stands when it was
    // opened from there (gHappenFromBar).
    FrmHappen(ContactHost& host, QWidget* floating, QWidget* parent = nullptr);

    void MyDisplayTodayTx();
    void lstContent_DblClick();
    QListWidget* list() const { return lstContent_; }
    const std::vector<int32_t>& keys() const { return keys_; }
    QString title() const;

private:
    ContactHost& host_;
    QLabel* lblDate_ = nullptr;
    QListWidget* lstContent_ = nullptr;
    std::vector<int32_t> keys_;
};
