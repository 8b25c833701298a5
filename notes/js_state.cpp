/*
 * Creates the current station's notes state on first use and returns the object the station owns.
 */
#include "js_state.h"

#include "core/station.h"

NotesState& js()
{
    Station& s = g();
    if (!s.notes)
        s.notes = std::make_shared<NotesState>();
    return *static_cast<NotesState*>(s.notes.get());
}
