#pragma once
// Chinese texts in the tests are written as UTF-8 literals.
#include <QString>

inline QString u(const char* s) { return QString::fromUtf8(s); }
