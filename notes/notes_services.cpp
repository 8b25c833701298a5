/*
 * Keeps the one pointer through which callers reach the notes services; setting null selects the
 * default object again.
 */
#include "notes_services.h"

namespace {
NotesServices& standIn()
{
    static NotesServices s;
    return s;
}
NotesServices*& current()
{
    static NotesServices* c = &standIn();
    return c;
}
}  // namespace

NotesServices& notesServices() { return *current(); }

void SetNotesServices(NotesServices* impl) { current() = impl ? impl : &standIn(); }
