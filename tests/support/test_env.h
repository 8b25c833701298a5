#pragma once
// The fixed environment of tests and benchmarks.

// Test databases are created and opened, and lock passwords hashed, with a
// cheap key derivation; the program itself never lowers it. Call before any database is opened.
void LowerKeyDerivation();
