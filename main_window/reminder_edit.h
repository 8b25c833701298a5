#pragma once
// Editing the contact of a reminder row (today list, day list): read the row,
// hand it to the contact editor, write it back in the form it is reminded
// in, tell the other stations and reload the lists.
#include "contacts/contact_services.h"
#include "core/records.h"

#include <cstdint>

class MainPort;
class QWidget;

// The hand-over of the editor filled from a contact as read (`beizhu` the
// whole remark); fields not named by the today list stay as they are.
void FillBirthEditFromRec(const BirthRec& rec, const QString& beizhu, BirthEditRec& e);

// Runs the edit of contact `id` over `owner`. True when the contact was
// written (or found deleted meanwhile) and the lists were reloaded, so the
// caller refreshes the tab, runs one tick of the main loop and refills its
// rows; false when nothing changed.
bool EditReminderContact(QWidget* owner, int32_t id, MainPort& port, BirthEditRec& e);
