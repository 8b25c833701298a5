#include "sms_engine.h"

namespace {
SmsEngine& standIn()
{
    static SmsEngine s;
    return s;
}
SmsEngine*& current()
{
    static SmsEngine* c = &standIn();
    return c;
}
}  // namespace

SmsEngine& smsEngine() { return *current(); }

void SetSmsEngine(SmsEngine* engine) { current() = engine ? engine : &standIn(); }
