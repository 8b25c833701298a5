/* A gateway library with the six routines: it remembers the bytes of the last
   call and answers by the account: "net" gets 101, any other 1. */
#include <stdio.h>
#include <string.h>

static char last[4096];

static int code(const char* account) { return strcmp(account, "net") == 0 ? 101 : 1; }

const char* LastCall(void) { return last; }

int GetBalance(const char* account, char* buffer)
{
    snprintf(last, sizeof last, "GetBalance|%s", account);
    memcpy(buffer, "12.5\0", 5); /* the rest stays blank */
    return code(account);
}

int GetPrice(const char* account, char* buffer)
{
    snprintf(last, sizeof last, "GetPrice|%s", account);
    memcpy(buffer, "\xd4\xaa", 2); /* 元 */
    return code(account);
}

int SendSMS(const char* account, const char* numbers, const char* text, const char* five)
{
    snprintf(last, sizeof last, "SendSMS|%s|%s|%s|%s", account, numbers, text, five);
    return code(account);
}

int SendScheSMS(const char* account, const char* numbers, const char* text, const char* when, const char* five)
{
    snprintf(last, sizeof last, "SendScheSMS|%s|%s|%s|%s|%s", account, numbers, text, when, five);
    return code(account);
}

int Register(const char* account, const char* password, const char* a, const char* b, const char* c,
             const char* d, const char* e, const char* f, const char* g, const char* h)
{
    snprintf(last, sizeof last, "Register|%s|%s|%s%s%s%s%s%s%s%s", account, password, a, b, c, d, e, f, g, h);
    return code(account);
}

int UnRegister(const char* account)
{
    snprintf(last, sizeof last, "UnRegister|%s", account);
    return code(account);
}
