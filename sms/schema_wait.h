#pragma once
// SMS wait while a file their journals are kept in is below the schema's
// latest version: every journal read needs the upgrade's column, so nothing
// could be told sent or unsent and the journals must not be written in the
// earlier form.
#include <QString>

// This station's own file, whose upgrade is tried again here (waiting a
// moment at most for a file another station holds), and on an online slave
// the master's, which only the master upgrades. While they wait (an SMS
// channel registered) status panel 3 says why, every minute; on the master
// so does a row of its SMS history, written once it can be (the file may be
// held, failing or on a full disk), after the wait if need be. True when SMS
// may go.
bool DxSchemaReady();

// Why SMS wait for an upgrade now, as DxSchemaReady left it (empty: they
// need not): this master's own file, or an online slave's master's file.
QString DxSchemaWaitCause();
