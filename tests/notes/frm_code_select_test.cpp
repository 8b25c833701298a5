/*
 * Tests the window that picks people to receive a text message, from ticking rows to the string it
 * leaves in js().gCodeSelect. People are spread over lists by category, and the five-tick limit,
 * the counter, the status line and the OK button all follow the ticks. The station's people and
 * categories have to be filled in before the window is built, because the lists are filled on
 * construction.
 */
#include "core/station.h"
#include "notes/frmCodeSelect.h"
#include "notes/js_state.h"
#include "support/qt_printers.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class Picker : public testing::Test {
protected:
    void SetUp() override
    {
        Station& s = g();
        s.gTabType[1] = {QString(), QStringLiteral("客户"), QStringLiteral("同事")};
        for (int i = 0; i < 7; ++i) {
            BirthRec b;
            b.Id = 100 + i;
            b.About = QStringLiteral("人%1").arg(i);
            // Six people share a listed category, one more than may be ticked; the seventh has an
            // unlisted one and lands in list 7.
            b.Type = i == 6 ? QStringLiteral("别处") : QStringLiteral("客户");
            b.Tel = QStringLiteral("1380000000%1").arg(i);
            s.gBirth.push_back(b);
        }
        s.gBirthHave = true;
        w = std::make_unique<FrmCodeSelect>();
    }
    QString label(const char* name) { return w->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    // As a click on the row's box.
    void tick(int list, int row, bool on)
    {
        ContactListModel& m = w->rows(list);
        // Goes through the model's own check-state path, where a tick over the limit can be
        // refused.
        m.setData(m.index(row, 0), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    std::unique_ptr<FrmCodeSelect> w;
};

TEST_F(Picker, FiveAtMostAndOkOnlyWithATick)
{
    ASSERT_EQ(w->rows(0).count(), 6);
    EXPECT_EQ(w->rows(7).count(), 1);  // a category not among the tabs
    EXPECT_EQ(label("lblAllNums"), QStringLiteral("7"));
    EXPECT_EQ(w->status(), QStringLiteral("请选择短信通知号码,最多只能选择5个!"));
    auto* ok = w->findChild<QPushButton*>(QStringLiteral("cmdOK"));
    EXPECT_FALSE(ok->isEnabled());
    for (int i = 0; i < 5; ++i)
        tick(0, i, true);
    EXPECT_EQ(label("lblSelNums"), QStringLiteral("5"));
    // The sixth tick is turned down and the row stays clear; unticking another row makes room for
    // it.
    tick(0, 5, true);
    EXPECT_FALSE(w->rows(0).ticked(5));
    EXPECT_EQ(w->status(), QStringLiteral("短信通知号码最多只能选择5个!"));
    tick(0, 0, false);
    EXPECT_EQ(label("lblSelNums"), QStringLiteral("4"));
    tick(0, 5, true);
    EXPECT_EQ(label("lblSelNums"), QStringLiteral("5"));
    for (int i = 0; i < 6; ++i)
        tick(0, i, false);
    EXPECT_FALSE(ok->isEnabled());

    tick(0, 1, true);
    tick(7, 0, true);
    w->cmdOK_Click();
    // The picks are joined by a blank, here list 0 before list 7, each with id, category and
    // number in brackets.
    EXPECT_EQ(js().gCodeSelect,
              QStringLiteral("人1[ 101 客户   13800000001] 人6[ 106 别处   13800000006]"));
}

}  // namespace
