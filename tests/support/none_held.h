#pragma once
// The duplicate probes of a database and a main window that hold none of the
// imported rows.
#include "exchange/preview_rows.h"

// Every number probe answers "not held", every name probe "not shown".
class NoneHeld : public DuplicateProbes {
public:
    int MyNoHave(const QString&) override { return -1; }
    int MyTelHave(const QString&) override { return -1; }
    bool MyAboutHave(const QString&, const QString&, const QString&) override { return false; }
};
