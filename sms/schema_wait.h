#pragma once
// SMS wait while a file their journals are kept in is below the schema's
// latest version: every journal read needs the upgrade's column, so nothing
// could be told sent or unsent and the journals must not be written in the
// earlier form.

// This station's own file, whose upgrade is tried again here, and on an
// online slave the master's, which only the master upgrades. While they wait
// (an SMS channel registered) status panel 3 and the SMS history say why.
// True when SMS may go.
bool DxSchemaReady();
