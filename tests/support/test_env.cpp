#include "test_env.h"

#include "platform/db.h"

void LowerKeyDerivation() { DbSetDefaultKdfIter(2); }
