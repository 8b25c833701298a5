#include "sms/modem_timers.h"

#include "core/station.h"
#include "fakes/fake_services.h"
#include "support/qt_printers.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The running program's timers drive the dialogue of a card with a job.
TEST(ModemTimers, DriveTheDialogueOfABusyCard)
{
    QStringList panel3;
    g().ui.setPanel = [&](int panel, const QString& text) {
        if (panel == 3)
            panel3 << text;
    };
    g().gDxSetup.DxUser = QStringLiteral("M1");
    g().gDxSetup.DxUserCom = QStringLiteral("COM1");  // no serial lines installed: it does not open
    g().gDxSetup.DxUserSjErr = QStringLiteral("1");
    modem::ModemDriver driver;
    driver.OpenSjCards();
    driver.card(0).Job = 1;
    driver.card(0).appOn = true;
    modem::ModemTimers timers(driver);
    timers.start();
    QEventLoop loop;
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!panel3.isEmpty())
            loop.quit();
    });
    poll.start(10);
    loop.exec();
    timers.stop();
    EXPECT_EQ(panel3, QStringList{QStringLiteral("[卡1]启动失败,手机/短信猫故障")});
    EXPECT_EQ(driver.card(0).Job, 0);
}

}  // namespace
