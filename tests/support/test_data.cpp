// The one place that knows where tests/data lies; compiled alone with that
// path, so no other object depends on the checkout's location.
#include "support/test_db.h"

QString TestDataFile(const QString& relative)
{
    return QStringLiteral(NATUS_TEST_DATA "/") + relative;
}
