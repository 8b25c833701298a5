#include "test_env.h"

#include "core/lock_password.h"

#include <sqlcipher/sqlite3.h>

void LowerKeyDerivation()
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "PRAGMA cipher_default_kdf_iter = 2", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    SetLockPasswordIterations(2);
}
