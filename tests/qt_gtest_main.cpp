// The one test main: a fixed environment, a QApplication on the offscreen
// platform, fresh fakes and a fresh station for every test.
#include "core/station.h"
#include "fakes/fake_services.h"
#include "support/test_env.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

class FreshState : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        InstallFakes();
        station_ = std::make_unique<Station>();
        SetCurrentStation(station_.get());
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        SetCurrentStation(nullptr);
        station_.reset();
    }
    std::unique_ptr<Station> station_;
};

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TZ", "Asia/Shanghai", 1);
    setenv("LANG", "C.UTF-8", 1);
    tzset();
    LowerKeyDerivation();
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshState);
    return RUN_ALL_TESTS();
}
