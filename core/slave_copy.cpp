#include "slave_copy.h"

int CopyServerMdbToLocal() { return 1; }
