// What every loader of shared data does when an online slave cannot reach
// the master's file: -2, and its change flag stays raised so the next load
// tries again.
#include "core/contact_cache.h"
#include "core/cz_dx.h"
#include "core/dx_setup.h"
#include "core/tab_type.h"

#include "platform/db.h"
#include "support/station_pair.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

struct LoaderCase {
    const char* name;
    int (*load)();
    int flag;
};

void PrintTo(const LoaderCase& c, std::ostream* os) { *os << c.name; }

class UnreachableMasterTest : public StationPairTest, public testing::WithParamInterface<LoaderCase> {};

TEST_P(UnreachableMasterTest, GivesMinusTwoAndKeepsTheFlag)
{
    ASSERT_NO_FATAL_FAILURE(goOnline());
    StationScope on(slave);
    DbFault::arm(masterPath);
    EXPECT_EQ(GetParam().load(), -2);
    DbFault::disarm();
    EXPECT_EQ(flagOf(masterPath, "SLAVE", GetParam().flag), QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(Loaders, UnreachableMasterTest,
                         testing::Values(LoaderCase{"GetTabTypeFromMdb", GetTabTypeFromMdb, 0},
                                         LoaderCase{"GetBirthFromMdb", GetBirthFromMdb, 1},
                                         LoaderCase{"GetDxSetupFromMdb", GetDxSetupFromMdb, 2},
                                         LoaderCase{"GetCzDxFromMdb", GetCzDxFromMdb, 3}),
                         [](const testing::TestParamInfo<LoaderCase>& info) { return std::string(info.param.name); });

}  // namespace
