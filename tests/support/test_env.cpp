/*
 * Sets the iteration counts for database keys and lock passwords to 2.
 */
#include "test_env.h"

#include "core/lock_password.h"
#include "platform/db.h"

void LowerKeyDerivation()
{
    DbSetDefaultKdfIter(2);
    SetLockPasswordIterations(2);
}
