/*
 * Holds the process-wide pointer to the contact row writers; setting null puts the default object
 * back.
 */
#include "contact_services.h"

namespace {
ContactServices& standIn()
{
    static ContactServices s;
    return s;
}
ContactServices*& current()
{
    static ContactServices* c = &standIn();
    return c;
}
}  // namespace

ContactServices& contactServices() { return *current(); }

void SetContactServices(ContactServices* impl) { current() = impl ? impl : &standIn(); }
