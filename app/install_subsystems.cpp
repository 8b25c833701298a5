#include "install_subsystems.h"

#include "notes/frmNotesWindows.h"
#include "notes/notes_impl.h"

// Each subsystem adds one line here, for example:
//     static ContactServicesImpl contacts;
//     SetContactServices(&contacts);
void InstallSubsystems()
{
    static NotesServicesImpl notes;
    SetNotesServices(&notes);
    static NotesWindowsImpl notesWindows;
    SetNotesWindows(&notesWindows);
}
