/*
 * Holds the program's one Services table, built when svc() is first called.
 */
#include "services.h"

Services& svc()
{
    static Services s;
    return s;
}
