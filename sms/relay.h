#pragma once
// The master's relay of the slaves' SMS requests (CS_jsdx), every 4 seconds.

// One pass over the requests: sends, keeps or cancels each by its kind.
void ProcCsJsdx();
