/*
 * Routes callers to the installed SMS windows through one shared pointer.
 */
#include "sms_windows.h"

namespace {
SmsWindows& standIn()
{
    static SmsWindows s;
    return s;
}
SmsWindows*& current()
{
    static SmsWindows* c = &standIn();
    return c;
}
}  // namespace

SmsWindows& smsWindows() { return *current(); }

// Only the pointer is kept: pass null before impl is destroyed.
void SetSmsWindows(SmsWindows* impl) { current() = impl ? impl : &standIn(); }
